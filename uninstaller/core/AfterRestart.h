#pragma once

#include "core/ComponentRegistration.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>
#include <string_view>

namespace ombrix {

inline constexpr char16_t kPlatformFolderName[] = u"Ombrix Setup Installer Platform";
inline constexpr char16_t kInUseFolderName[] = u"InUseProcessing";
inline constexpr char16_t kRegistrationListName[] = u"Ombrixregisf.dat";
inline constexpr char16_t kAfterRestartProgramName[] = u"OmbrixExtraProc.exe";
inline constexpr char16_t kRunOnceKey[] = u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE";

enum class AfterRestartTask { First = 1, Second = 2 };

// "Ombrix Setup Installer Helper for " + the uninstaller's name + "-1" (or "-2").
std::u16string AfterRestartTaskName(std::u16string_view exeName, AfterRestartTask task);

// The item text of an after-restart task: the first runs at the uninstalling account's logon as
// that account, the second as the system 20 seconds after anybody's; both expire after a week.
std::u16string AfterRestartTaskLines(AfterRestartTask task, std::u16string_view exeName,
                                     std::u16string_view program, std::u16string_view workFolder,
                                     std::u16string_view account);

// The run's after-restart work folder (InUseProcessing\N below the common application data,
// else below the temporary folder), made on first need; empty when none could be made. The
// folder has an access list of its own: for an elevated uninstall only administrators and the
// system may change what the after-restart program will run or register.
const std::u16string& RestartWorkFolder(WindowsSystem& os, UninstallerState& state);

// A copy of the file in the work folder, for a restart-time operation that must not depend on
// a folder the uninstall removes; the original path when no copy could be made.
std::u16string PreserveForRestart(WindowsSystem& os, UninstallerState& state,
                                  const std::u16string& file);

// Adds a component to the registration list of the work folder, and on first use prepares the
// after-restart program and what starts it: the two after-restart tasks, or the run-once entry
// where the Task Scheduler cannot take them.
void RegisterAfterRestart(WindowsSystem& os, UninstallerState& state, const std::u16string& path,
                          ComponentBits bits);

// At the end of the restore steps: a work folder that only holds files for restart-time
// operations (no after-restart run was prepared) is removed at the restart after them.
void FinishRestartWork(WindowsSystem& os, UninstallerState& state);

// The "/PROCREG:" mode: registers what the list names (or deletes its "DELETE:" entries),
// removes the list, has the work folder and the platform folders removed at the next restart
// when nothing else is left in them, and deletes both after-restart tasks. A run that comes
// before the restart the list waits for (a logon without one) leaves everything for later.
// Ends the program with code 0.
[[noreturn]] void ProcessAfterRestart(WindowsSystem& os, UninstallerState& state);

} // namespace ombrix
