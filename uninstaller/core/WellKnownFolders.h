#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>
#include <string_view>

namespace ombrix {

inline constexpr int kCsidlFonts = 20;
inline constexpr int kCsidlLocalAppData = 28;
inline constexpr int kCsidlCommonAppData = 35;
inline constexpr int kCsidlWindows = 36;
inline constexpr int kCsidlSystem = 37;
inline constexpr int kCsidlProgramFiles = 38;

std::u16string WithoutTrailingBackslash(std::u16string_view path);
// The folder part before the last "\" (empty without one) and the name after it.
std::u16string FolderOf(std::u16string_view path);
std::u16string FileNameOf(std::u16string_view path);

// ExeFolder and ExeName from the running program's path.
void FindExeLocation(WindowsSystem& os, WellKnownFolders& folders);

// TempFolder, WindowsFolder, SystemFolder, Wow64SystemFolder, FontsFolder, CommonAppDataFolder
// and LocalAppDataFolder, with their fallbacks.
void FindWellKnownFolders(WindowsSystem& os, const PlatformFacts& platform,
                          WellKnownFolders& folders);

// The running program file: ExeFolder + "\" + ExeName + ".exe".
std::u16string RunningProgramPath(const WellKnownFolders& folders);

} // namespace ombrix
