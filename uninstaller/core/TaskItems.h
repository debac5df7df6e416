#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// The definition file's task items, on Windows 6 and later when the Task Scheduler can be
// reached: first every "UNINSTALLCREATE" item, then every "UNINSTALLRUN", then every
// "UNINSTALLDELETE", each in file order, skipping those meant for the other kind of account.
// Items carried out for the logged-on user run while impersonating that user. Failures never
// stop the uninstall and show nothing.
void CarryOutTaskItems(WindowsSystem& os, UninstallerState& state);

} // namespace ombrix
