#pragma once

#include "core/EngineContext.h"

#include <string>
#include <vector>

namespace ombrix {

// What is left below the program folder, its virtual-store copy and the folders the
// installation created once the listed entries are gone, with the leftovers of the system and
// the setup (thumbnail caches, help indexes, ...) already removed where they lie in scope.
// Blank paths stand for removed or handled ones.
struct RemainingPaths {
    std::vector<FolderEntry> paths; // name: the full path
    [[nodiscard]] bool Any() const;
};

RemainingPaths FindRemainingFiles(EngineContext& ctx);

// Remaining files (asked about, left or removed), then the folders: the installation's, the
// folder-later list, the program folder and the <REMOVEPROGRAMFOLDERS>. Application uninstalls
// only.
void HandleRemainingFilesAndFolders(EngineContext& ctx);

} // namespace ombrix
