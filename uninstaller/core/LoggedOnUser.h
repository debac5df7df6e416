#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

// Takes the identity of the user logged on at the console: the token of that user's explorer
// in the active console session, duplicated, and the user's %TEMP%. Success turns on acting for
// the logged-on user; the token is closed when the program ends.
[[nodiscard]] bool TakeLoggedOnUserIdentity(WindowsSystem& os, UninstallerState& state,
                                            const std::vector<RunningProcess>& processes);

// While acting for the logged-on user: impersonates that user (false otherwise, or when the
// system refuses).
[[nodiscard]] bool ImpersonateLoggedOnUser(WindowsSystem& os, UninstallerState& state);
// Ends an impersonation begun by ImpersonateLoggedOnUser; nothing otherwise.
void RevertToSelf(WindowsSystem& os, UninstallerState& state);

// Starts a program with the logged-on user's token (CreateProcessWithTokenW), waiting for its
// end when the launch asks; fails when no such token is held.
Result<LaunchOutcome> RunAsLoggedOnUser(WindowsSystem& os, const UninstallerState& state,
                                        const ProcessLaunch& launch);

// Impersonates the logged-on user for as long as it lives, when acting for that user and the
// work asks for it; per-user work is wrapped in one, so impersonation never outlives a step.
class ImpersonationScope {
public:
    enum class Wanted { No, Yes };

    ImpersonationScope(WindowsSystem& os, UninstallerState& state, Wanted wanted = Wanted::Yes);
    ImpersonationScope(const ImpersonationScope&) = delete;
    ImpersonationScope& operator=(const ImpersonationScope&) = delete;
    ~ImpersonationScope();

    [[nodiscard]] bool active() const { return active_; }

private:
    WindowsSystem& os_;
    UninstallerState& state_;
    bool active_ = false;
};

} // namespace ombrix
