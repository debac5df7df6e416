#pragma once

// The uninstaller's whole view of Windows. The core never includes <windows.h>; it reaches the
// system only through this interface.
//   - uninstaller/win32/ implements it for real (the program's wWinMain builds one and passes
//     it to StartUninstaller);
//   - uninstaller/tests/unit/FakeWindows.h implements it in memory for the unit tests.
// Whoever adds a method here adds it to both.

#include "core/Dialogs.h"
#include "core/FileSystem.h"
#include "core/ProcessControl.h"
#include "core/SystemInfo.h"

namespace ombrix {

class WindowsSystem : public SystemInfo, public FileSystem, public ProcessControl, public Dialogs {
public:
    ~WindowsSystem() override = default;
};

} // namespace ombrix
