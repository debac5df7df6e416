#pragma once

#include "core/UserContext.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ombrix::test {

// The calls of the in-memory user context that a test can make fail.
enum class UserCall {
    ProcessAccountName,
    ConsoleUserName,
    AccountPrivilegeLevel,
    DuplicateProcessToken,
    ExpandForUser,
    Impersonate,
    StartProcessAsUser,
    AccountNameOfSid,
    ChangeAccountRight,
    RefreshGroupPolicy,
};

// Accounts, the console user, process tokens and user rights in memory. Names compare
// ignoring case.
class FakeUserContext : public UserContext {
public:
    struct ProcessToken {
        std::u16string user; // DOMAIN\user the process runs as
        std::uint32_t integrityLevel = 0x2000;
    };
    struct LaunchAsUser {
        std::u16string user;
        ProcessLaunch launch;
    };

    void Fail(UserCall call, std::uint32_t code = 5, int times = 1000);

    // --- state a test sets
    std::u16string processAccount = u"PC\\Admin";
    std::map<std::u16string, std::u16string> environment;    // key upper case
    std::optional<std::u16string> consoleUser;               // nothing: the query fails
    std::map<std::u16string, std::uint32_t> privilegeLevels; // key "DOMAIN\USER" upper case
    std::uint32_t activeConsoleSession = 1;
    std::map<std::uint32_t, ProcessToken> processTokens; // by process id
    std::map<std::u16string, std::u16string> userTemp;   // %TEMP% by user, key upper case
    std::map<std::u16string, std::u16string> sidNames;   // "S-1-..." -> DOMAIN\name
    std::set<std::u16string> knownAccounts;              // upper case; rights need one
    std::optional<std::uint32_t> launchExitCode = 0;

    // --- what happened
    std::map<std::u16string, std::set<std::u16string>> rights; // account upper -> rights
    std::vector<std::pair<PolicyScope, PolicyRefresh>> policyRefreshes;
    std::vector<LaunchAsUser> launches;
    std::optional<std::u16string> impersonating; // the user, while impersonating
    int impersonations = 0;
    std::set<TokenHandle> openTokens;
    std::vector<TokenHandle> closedTokens;

    // --- UserContext
    Result<std::u16string> ProcessAccountName() override;
    Result<std::u16string> EnvironmentVariable(const std::u16string& name) override;
    Result<std::u16string> ConsoleUserName() override;
    Result<std::uint32_t> AccountPrivilegeLevel(const std::u16string& domain,
                                                const std::u16string& user) override;
    std::uint32_t ActiveConsoleSessionId() override { return activeConsoleSession; }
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
    std::optional<std::uint32_t> Failing(UserCall call);
    const std::u16string* TokenUser(TokenHandle token) const;

    std::map<UserCall, std::pair<std::uint32_t, int>> failures_;
    std::map<TokenHandle, std::u16string> tokens_; // every token handed out, by handle
    TokenHandle nextToken_ = 0x400;
};

} // namespace ombrix::test
