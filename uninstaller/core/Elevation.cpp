/*
 * Finds out whether the process has administrator rights, asking the shell first and falling back
 * to a trial write in the program-files folder.
 */
#include "core/Elevation.h"

#include <array>

namespace ombrix {

bool FolderIsWritable(FileSystem& fs, const std::u16string& folder) {
    const std::u16string sub = folder + u"\\1928283Test";
    // The checks stop at the first failure, so a sub-folder that was made but cannot be removed
    // counts as not writable.
    if (!fs.CreateDirectory(sub).ok() || !fs.RemoveDirectory(sub).ok()) {
        return false;
    }
    const std::u16string file = folder + u"\\kdjkfjpop76.dat";
    constexpr std::array<std::uint8_t, 1> kContent = {'H'};
    if (!fs.WriteFileBytes(file, kContent).ok()) {
        return false;
    }
    return fs.DeleteFile(file).ok();
}

Elevated DetermineElevated(WindowsSystem& os, const WindowsVersion& version,
                           const std::u16string& programFilesFolder) {
    if (version.major >= 5) {
        auto shell = os.system.ShellIsUserAnAdmin();
        if (shell.ok()) {
            // Any answer from the shell is final; only a failed call leads to the write test.
            return shell.value() ? Elevated::Yes : Elevated::No;
        }
    }
    if (programFilesFolder.empty()) {
        return Elevated::Unknown;
    }
    return FolderIsWritable(os.files, programFilesFolder) ? Elevated::Yes : Elevated::No;
}

} // namespace ombrix
