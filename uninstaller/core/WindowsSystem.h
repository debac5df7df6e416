#pragma once

// The uninstaller's whole view of Windows. The core never includes <windows.h>; it reaches the
// system only through these interfaces, one per area.
//   - uninstaller/win32/ implements each for real (the program's wWinMain builds them and hands
//     this bundle to StartUninstaller);
//   - uninstaller/tests/unit/FakeWindows.h implements them all in memory for the unit tests.
// Whoever adds an area adds a member here and fills it in both places.

#include "core/Dialogs.h"
#include "core/FileSystem.h"
#include "core/Fonts.h"
#include "core/ProcessControl.h"
#include "core/Registry.h"
#include "core/RestartManager.h"
#include "core/SystemInfo.h"
#include "core/TaskScheduler.h"
#include "core/UserContext.h"

namespace ombrix {

struct WindowsSystem {
    SystemInfo& system;
    FileSystem& files;
    ProcessControl& processes;
    Dialogs& dialogs;
    TaskScheduler& tasks;
    UserContext& users;
    Registry& registry;
    Fonts& fonts;
    RestartManager& restartManager;
};

} // namespace ombrix
