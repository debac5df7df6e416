#pragma once

#include "core/Status.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

// Errors that mean a file is in use or may not be touched now: access denied and its kin, and
// a sharing or lock violation of a file another program holds open.
bool IsAccessError(const Status& status);

// Raises RebootState to at least the level.
void RaiseRebootState(UninstallerState& state, int level);

// Has the system carry out a file operation at the next restart (Windows NT only): with an
// empty target the path is deleted, else it replaces the target. Nothing is checked; callers
// raise RebootState where their work requires it.
void ScheduleAtRestart(WindowsSystem& os, const UninstallerState& state,
                       const std::u16string& path, const std::u16string& target = {});

} // namespace ombrix
