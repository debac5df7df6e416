#pragma once

#include "core/UserContext.h"
#include "win32/WorkerFileSystem.h"

namespace ombrix::win32 {

// Accounts, the logged-on user, tokens and user rights on the real Windows. Libraries outside
// the system's known set (secur32, netapi32, userenv) are loaded from the system folder when
// first needed.
class Win32UserContext final : public UserContext {
public:
    // files: the worker that makes the file calls, which acts for the same user as this thread.
    explicit Win32UserContext(WorkerFileSystem& files) : files_(files) {}

    Result<std::u16string> ProcessAccountName() override;
    Result<std::u16string> EnvironmentVariable(const std::u16string& name) override;
    Result<std::u16string> ConsoleUserName() override;
    Result<std::uint32_t> AccountPrivilegeLevel(const std::u16string& domain,
                                                const std::u16string& user) override;
    std::uint32_t ActiveConsoleSessionId() override;
    Result<UserToken> DuplicateProcessToken(std::uint32_t processId) override;
    void CloseToken(TokenHandle token) override;
    Result<std::u16string> ExpandForUser(TokenHandle token, const std::u16string& text) override;
    Status Impersonate(TokenHandle token) override;
    void RevertToSelf() override;
    Result<LaunchOutcome> StartProcessAsUser(TokenHandle token,
                                             const ProcessLaunch& launch) override;
    Result<std::u16string> AccountNameOfSid(const std::u16string& sid) override;
    Status ChangeAccountRight(const std::u16string& account, const std::u16string& right,
                              RightChange change) override;
    Status RefreshGroupPolicy(PolicyScope scope, PolicyRefresh how) override;

private:
    WorkerFileSystem& files_;
};

} // namespace ombrix::win32
