#pragma once

#include "core/FileSystem.h"
#include "core/KeepList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// How a deletion or a folder removal ended, as the engine reacts to it.
enum class RemovalResult {
    Done,
    Kept,         // a keep-list path: left alone, as if done
    NotFound,     // nothing there (ignored by every caller)
    AccessDenied, // in use, locked, read-only, no right: callers go to restart-time work
    Failed,       // anything else (a folder not empty, ...)
    Refused,      // a path the uninstaller never deletes through (device, protected folder ...)
};

struct RemovalOutcome {
    RemovalResult result = RemovalResult::Done;
    std::uint32_t error = 0;
    // Pattern deletions: the files whose deletion met an access error (a single file: itself).
    std::vector<std::u16string> denied;
};

// Error classes of deleting and removing: "not found" and "access denied" are told apart, the
// rest only fails. A file held open by another program (sharing or lock violation, 32 and 33)
// is in use just like one the system denies: it goes at the next restart.
RemovalResult ClassifyRemovalError(std::uint32_t code, bool folder);

// Folders whose files no pattern deletion may touch: the Windows and system folders (and all
// below them), the program-files folder itself and every drive or share root.
struct ProtectedFolders {
    std::vector<std::u16string> trees; // normalised
    std::vector<std::u16string> roots; // normalised: only the folder itself
};

// DeleteFileChecked and RemoveFolderChecked: every deletion of the uninstall goes through them.
// Paths are taken in normalised form first (PathRules.h); what is compared with the keep list
// and the protected folders is exactly what is deleted.
class CheckedRemoval {
public:
    CheckedRemoval(FileSystem& fs, KeepList keep, ProtectedFolders protectedFolders)
        : fs_(fs), keep_(std::move(keep)), protected_(std::move(protectedFolders)) {}

    // A path with "*." is a pattern: the matching files of that folder (not below), except
    // kept ones, unless a keep pattern protects the whole deletion or the folder is protected.
    // Any other path is one file, unless kept. Reparse points are not listed through.
    RemovalOutcome DeleteFileChecked(std::u16string_view path);
    // Removes an empty folder (a junction or folder link: the link itself).
    RemovalOutcome RemoveFolderChecked(std::u16string_view path);

    // The file is kept (normalised path).
    [[nodiscard]] bool Keeps(std::u16string_view path) const { return keep_.KeepsFile(path); }
    [[nodiscard]] bool IsProtectedPatternFolder(std::u16string_view folder) const;

private:
    RemovalOutcome DeletePattern(std::u16string_view path, std::size_t starAt);

    FileSystem& fs_;
    KeepList keep_;
    ProtectedFolders protected_;
};

} // namespace ombrix
