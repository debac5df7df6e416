/*
 * Switches file-system redirection and records the result in one flag of the run's state, so
 * nested scopes can each put back the setting they found.
 */
#include "core/FileRedirection.h"

namespace ombrix {

bool SetFileRedirection(WindowsSystem& os, UninstallerState& state, Redirection wanted) {
    const bool off = wanted == Redirection::Off;
    if (!state.platform.is64BitWindows || state.redirectionOff == off) {
        return true;
    }
    if (!os.files.SetRedirection(wanted).ok()) {
        return false;
    }
    // Recorded only after the system agreed, so a refusal leaves the flag unchanged.
    state.redirectionOff = off;
    return true;
}

RedirectionScope::RedirectionScope(WindowsSystem& os, UninstallerState& state, Redirection wanted)
    : os_(os), state_(state), wasOff_(state.redirectionOff) {
    (void)SetFileRedirection(os, state, wanted);
}

RedirectionScope::~RedirectionScope() {
    (void)SetFileRedirection(os_, state_, wasOff_ ? Redirection::Off : Redirection::On);
}

} // namespace ombrix
