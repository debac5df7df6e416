#pragma once

#include "core/IdentityFacts.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

// The folder can be written: a sub-folder "1928283Test" and a file "kdjkfjpop76.dat" holding
// "H" can be made and removed again.
[[nodiscard]] bool FolderIsWritable(FileSystem& fs, const std::u16string& folder);

// The shell's administrator test on Windows 5 and later; where it cannot be called, the write
// test in the program-files folder (empty: not determinable).
Elevated DetermineElevated(WindowsSystem& os, const WindowsVersion& version,
                           const std::u16string& programFilesFolder);

} // namespace ombrix
