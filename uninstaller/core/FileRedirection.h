#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// Switches file-system redirection (64-bit Windows only; nothing elsewhere) and records the
// state in the run's one flag. False when the system refused.
[[nodiscard]] bool SetFileRedirection(WindowsSystem& os, UninstallerState& state,
                                      Redirection wanted);

// Redirection as one piece of work needs it, put back exactly as it was afterwards.
class RedirectionScope {
public:
    RedirectionScope(WindowsSystem& os, UninstallerState& state, Redirection wanted);
    RedirectionScope(const RedirectionScope&) = delete;
    RedirectionScope& operator=(const RedirectionScope&) = delete;
    ~RedirectionScope();

private:
    WindowsSystem& os_;
    UninstallerState& state_;
    bool wasOff_;
};

} // namespace ombrix
