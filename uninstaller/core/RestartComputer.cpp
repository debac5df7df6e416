/*
 * Restarts the computer; on the NT platform it first enables the shutdown privilege, and gives up
 * without a report when that fails.
 */
#include "core/RestartComputer.h"

namespace ombrix {

namespace {

constexpr std::uint32_t kPlatformWindowsNt = 2;

} // namespace

void RestartComputer(WindowsSystem& os, const UninstallerState& state) {
    if (state.platform.version.platformId == kPlatformWindowsNt &&
        !os.processes.AdjustPrivilege(u"SeShutdownPrivilege", PrivilegeChange::Enable).ok()) {
        return;
    }
    (void)os.processes.RestartSystem();
}

} // namespace ombrix
