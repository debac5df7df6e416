#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

// The launcher's working copy lives in a folder of its own, made new for this run below
// TempFolder with an unpredictable name, so that nobody can put a program where the copy is
// expected: TempFolder + "\OmbrixUn-" + 16 hexadecimal digits + "\" + ExeName + ".exe".
inline constexpr char16_t kCopyFolderPrefix[] = u"OmbrixUn-";

// Makes the folder, with an access list of its own (nothing inherited from TempFolder), and
// copies the running program into it; the copy's path, or nothing when no copy exists
// afterwards (the folder is then removed again).
std::optional<std::u16string> MakeWorkingCopy(WindowsSystem& os, const WellKnownFolders& folders,
                                              const std::u16string& runningProgram,
                                              FolderAccess access);

// The access list a launcher gives its copy's folder: an elevated process (the Administrators
// group enabled in its token, Windows 6 and later) keeps the copy out of reach of the user's
// programs that run without elevation, since the copy runs with the launcher's rights.
FolderAccess WorkingCopyAccess(WindowsSystem& os, const WindowsVersion& version);

// The folder is one the launcher made for its copy (directly below TempFolder).
bool IsWorkingCopyFolder(const WellKnownFolders& folders, std::u16string_view folder);

// Schedules the running program file for deletion at the next restart, and the folder it runs
// from when that is a working-copy folder.
void ScheduleRunningProgramRemoval(WindowsSystem& os, const WellKnownFolders& folders);

// Removes a working copy that will not be started, with its folder.
void RemoveWorkingCopy(WindowsSystem& os, const std::u16string& copy);

} // namespace ombrix
