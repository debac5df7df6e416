#pragma once

#include <string>
#include <vector>

namespace ombrix {

// What the removal engine collects during one uninstall besides RebootState and the handled
// paths (UninstallerState).
struct RemovalState {
    // Folders whose removal failed with an access error: removed at restart.
    std::vector<std::u16string> folderLater;
    // Folders the installation created (after "--SETUPCREATEDFOLDERSFLAG--").
    std::vector<std::u16string> setupCreatedFolders;
    // The program folder's virtual-store copy: its folder name and base; empty when none.
    std::u16string mirrorName;
    std::u16string mirrorBase;
    bool mirrorTouched = false; // a file of the mirror was deleted
    bool shellRefresh = false;  // a registry instruction touched HKEY_CLASSES_ROOT
    bool noWaitRan = false;     // a program was started without waiting
};

} // namespace ombrix
