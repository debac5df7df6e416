#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// Asks Windows to restart the computer. On Windows NT the process needs the shutdown privilege
// first; when it cannot have it, nothing happens (and nothing is said).
void RestartComputer(WindowsSystem& os, const UninstallerState& state);

} // namespace ombrix
