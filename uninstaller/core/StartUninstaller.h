#pragma once

#include "core/UninstallSteps.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The program entry: chooses the mode from the command line and runs it. Every end goes
// through ExitUninstaller, so with the real Windows this does not return; the returned code
// is only seen when the process is not ended (a fake Windows).
int StartUninstaller(WindowsSystem& os, UninstallSteps& steps);

// The same with the removal engine and the companions composed for it (EngineSteps).
int StartUninstaller(WindowsSystem& os);

} // namespace ombrix
