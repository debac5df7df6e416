#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The one way the program ends: runs the exit work, releases the mutex this process holds and
// ends the process with the code (a negative code becomes 0).
[[noreturn]] void ExitUninstaller(WindowsSystem& os, UninstallerState& state, int code);

} // namespace ombrix
