#include "core/ExitUninstaller.h"

#include <cstdlib>
#include <utility>

namespace ombrix {

void ExitUninstaller(WindowsSystem& os, UninstallerState& state, int code) {
    // Run each piece of exit work once, even if one of them ends up here again.
    auto work = std::move(state.atExit);
    state.atExit.clear();
    for (auto& step : work) {
        if (step) {
            step();
        }
    }
    if (state.mutex) {
        const MutexHandle mutex = *state.mutex;
        state.mutex.reset();
        os.processes.ReleaseOwnedMutex(mutex);
    }
    os.processes.ExitProcess(code < 0 ? 0u : static_cast<std::uint32_t>(code));
    std::abort(); // ExitProcess does not come back
}

} // namespace ombrix
