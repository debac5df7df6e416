#pragma once

#include "core/ProcessControl.h"
#include "core/Result.h"

#include <cstdint>
#include <string>

namespace ombrix {

using TokenHandle = std::uintptr_t;

// A duplicate of another process's token, held until CloseToken.
struct UserToken {
    TokenHandle handle = 0;
    std::uint32_t integrityLevel = 0; // last sub-authority of TokenIntegrityLevel (0x2000 medium)
};

enum class RightChange { Add, Remove };
enum class PolicyScope { User, Computer };
enum class PolicyRefresh { Forced, Plain }; // RefreshPolicyEx(RP_FORCE) or RefreshPolicy

// Accounts, the logged-on user, tokens and user rights. One area of WindowsSystem.
class UserContext {
public:
    virtual ~UserContext() = default;

    // GetUserNameExW(NameSamCompatible): DOMAIN\user of the process.
    virtual Result<std::u16string> ProcessAccountName() = 0;
    virtual Result<std::u16string> EnvironmentVariable(const std::u16string& name) = 0;
    // WMI: "UserName" of the first Win32_ComputerSystem (root\cimv2, impersonation level
    // impersonate); empty when it names nobody; fails when the query cannot be made.
    virtual Result<std::u16string> ConsoleUserName() = 0;
    // NetUserGetInfo level 2 of the user on the domain's server: usri2_priv (2 administrator).
    virtual Result<std::uint32_t> AccountPrivilegeLevel(const std::u16string& domain,
                                                        const std::u16string& user) = 0;
    virtual std::uint32_t ActiveConsoleSessionId() = 0; // WTSGetActiveConsoleSessionId

    // OpenProcess, OpenProcessToken and DuplicateTokenEx (a primary token that can also
    // impersonate), with the integrity level read from the original.
    virtual Result<UserToken> DuplicateProcessToken(std::uint32_t processId) = 0;
    virtual void CloseToken(TokenHandle token) = 0;
    // ExpandEnvironmentStringsForUserW.
    virtual Result<std::u16string> ExpandForUser(TokenHandle token,
                                                 const std::u16string& text) = 0;
    virtual Status Impersonate(TokenHandle token) = 0; // ImpersonateLoggedOnUser
    virtual void RevertToSelf() = 0;
    // CreateProcessWithTokenW; waiting (with the windows kept responsive) reads the exit code.
    virtual Result<LaunchOutcome> StartProcessAsUser(TokenHandle token,
                                                     const ProcessLaunch& launch) = 0;

    // ConvertStringSidToSidW and LookupAccountSidW: "DOMAIN\name" of an "S-1-..." text.
    virtual Result<std::u16string> AccountNameOfSid(const std::u16string& sid) = 0;
    // LookupAccountNameW, then LsaOpenPolicy (POLICY_ALL_ACCESS), LsaAddAccountRights or
    // LsaRemoveAccountRights (this right only) and LsaClose.
    virtual Status ChangeAccountRight(const std::u16string& account, const std::u16string& right,
                                      RightChange change) = 0;
    virtual Status RefreshGroupPolicy(PolicyScope scope, PolicyRefresh how) = 0;
};

} // namespace ombrix
