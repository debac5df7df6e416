/*
 * Borrows the identity of the user at the console from that user's explorer process and keeps the
 * duplicated token in the run's state. TakeLoggedOnUserIdentity has to succeed first: without its
 * token, impersonation returns false and RunAsLoggedOnUser fails. The impersonating flag is
 * shared, so a nested scope finds it set and leaves the ending to the outer one.
 */
#include "core/LoggedOnUser.h"

#include "core/Text.h"

namespace ombrix {

namespace {

// The file name of a process path ("C:\Windows\explorer.exe" or just "explorer.exe").
std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool TakeLoggedOnUserIdentity(WindowsSystem& os, UninstallerState& state,
                              const std::vector<RunningProcess>& processes) {
    const std::uint32_t console = os.users.ActiveConsoleSessionId();
    for (const auto& process : processes) {
        // Several sessions can each run an explorer; only the one in the console session belongs
        // to the wanted user.
        if (!EqualsNoCase(FileNameOf(process.path), u"EXPLORER.EXE") ||
            process.sessionId != console) {
            continue;
        }
        auto token = os.users.DuplicateProcessToken(process.id);
        if (!token.ok()) {
            continue;
        }
        auto temp = os.users.ExpandForUser(token.value().handle, u"%TEMP%");
        if (!temp.ok() || IsBlank(temp.value())) {
            // The exit handler is not registered yet, so a token that is passed over must be
            // closed here.
            os.users.CloseToken(token.value().handle);
            continue;
        }
        auto& identity = state.identity;
        identity.loggedOnUserToken = token.value();
        identity.loggedOnUserTemp = temp.value();
        // "C:\Temp\" becomes "C:\Temp", while a root such as "C:\" has just three characters and
        // keeps its backslash.
        while (identity.loggedOnUserTemp.size() > 3 && identity.loggedOnUserTemp.back() == u'\\') {
            identity.loggedOnUserTemp.pop_back();
        }
        identity.actingForLoggedOnUser = true;
        const TokenHandle handle = token.value().handle;
        // The handle is captured by value but os by reference, so os must still exist when the
        // exit handlers run.
        state.atExit.push_back([&os, handle] { os.users.CloseToken(handle); });
        return true;
    }
    return false;
}

bool ImpersonateLoggedOnUser(WindowsSystem& os, UninstallerState& state) {
    auto& identity = state.identity;
    if (!identity.actingForLoggedOnUser || !identity.loggedOnUserToken) {
        return false;
    }
    if (identity.impersonating) {
        return true;
    }
    // A refusal leaves the flag false, so a later call tries again.
    identity.impersonating = os.users.Impersonate(identity.loggedOnUserToken->handle).ok();
    return identity.impersonating;
}

void RevertToSelf(WindowsSystem& os, UninstallerState& state) {
    if (state.identity.impersonating) {
        os.users.RevertToSelf();
        state.identity.impersonating = false;
    }
}

Result<LaunchOutcome> RunAsLoggedOnUser(WindowsSystem& os, const UninstallerState& state,
                                        const ProcessLaunch& launch) {
    if (!state.identity.loggedOnUserToken) {
        return Status::Failure(kErrorInvalidHandle);
    }
    return os.users.StartProcessAsUser(state.identity.loggedOnUserToken->handle, launch);
}

ImpersonationScope::ImpersonationScope(WindowsSystem& os, UninstallerState& state, Wanted wanted)
    : os_(os), state_(state) {
    // Only the scope that began an impersonation ends it.
    if (wanted == Wanted::Yes && !state.identity.impersonating) {
        active_ = ImpersonateLoggedOnUser(os, state);
    }
}

ImpersonationScope::~ImpersonationScope() {
    if (active_) {
        RevertToSelf(os_, state_);
    }
}

} // namespace ombrix
