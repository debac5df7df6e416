/*
 * Answers account, token, impersonation and user-right queries from maps and sets held in memory,
 * and records what a caller did so that a test can look at it afterwards. Methods that can be made
 * to fail ask Failing first, so an injected error leaves no other trace. Tokens tie several calls
 * together: DuplicateProcessToken hands out a handle, ExpandForUser, Impersonate and
 * StartProcessAsUser turn it back into a user name through TokenUser, and CloseToken ends its use.
 * The user set by Impersonate stays in force until RevertToSelf.
 */
#include "FakeUserContext.h"

#include "core/Text.h"

namespace ombrix::test {

namespace {

// Returned for a token that was closed or never handed out.
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kNoneMapped = 1332;        // ERROR_NONE_MAPPED
constexpr std::uint32_t kUserNotFound = 2221;      // NERR_UserNotFound
constexpr std::uint32_t kEnvironmentMissing = 203; // ERROR_ENVVAR_NOT_FOUND

} // namespace

// Setting a failure again replaces the earlier one, count included, and a times of 0 switches it
// off.
void FakeUserContext::Fail(UserCall call, std::uint32_t code, int times) {
    failures_[call] = {code, times};
}

// Uses up one scripted failure per query. After Fail(call, 5, 2) the first two queries return 5
// and bring the count to 0; the third returns nothing, so the call works normally again.
std::optional<std::uint32_t> FakeUserContext::Failing(UserCall call) {
    auto it = failures_.find(call);
    if (it == failures_.end() || it->second.second <= 0) {
        return std::nullopt;
    }
    --it->second.second;
    return it->second.first;
}

// Closing leaves the entry in tokens_, so it is openTokens that makes a closed handle stop
// working.
const std::u16string* FakeUserContext::TokenUser(TokenHandle token) const {
    auto it = tokens_.find(token);
    return it == tokens_.end() || !openTokens.contains(token) ? nullptr : &it->second;
}

Result<std::u16string> FakeUserContext::ProcessAccountName() {
    if (auto code = Failing(UserCall::ProcessAccountName)) {
        return Status::Failure(*code);
    }
    return processAccount;
}

Result<std::u16string> FakeUserContext::EnvironmentVariable(const std::u16string& name) {
    auto it = environment.find(ToUpper(name));
    if (it == environment.end()) {
        return Status::Failure(kEnvironmentMissing);
    }
    return it->second;
}

Result<std::u16string> FakeUserContext::ConsoleUserName() {
    if (auto code = Failing(UserCall::ConsoleUserName)) {
        return Status::Failure(*code);
    }
    if (!consoleUser) {
        return Status::Failure(0x80041003); // WBEM_E_ACCESS_DENIED
    }
    return *consoleUser;
}

Result<std::uint32_t> FakeUserContext::AccountPrivilegeLevel(const std::u16string& domain,
                                                             const std::u16string& user) {
    if (auto code = Failing(UserCall::AccountPrivilegeLevel)) {
        return Status::Failure(*code);
    }
    // The domain "PC" and the user "Ann" are looked up as "PC\ANN".
    auto it = privilegeLevels.find(ToUpper(domain + u"\\" + user));
    if (it == privilegeLevels.end()) {
        return Status::Failure(kUserNotFound);
    }
    return it->second;
}

Result<UserToken> FakeUserContext::DuplicateProcessToken(std::uint32_t processId) {
    if (auto code = Failing(UserCall::DuplicateProcessToken)) {
        return Status::Failure(*code);
    }
    auto it = processTokens.find(processId);
    if (it == processTokens.end()) {
        return Status::Failure(87); // no such process
    }
    // Handles count up and are not reused, so an old handle cannot come to mean a newer token. The
    // user name is copied, so later changes to processTokens leave this token as it was.
    const TokenHandle handle = nextToken_++;
    tokens_[handle] = it->second.user;
    openTokens.insert(handle);
    return UserToken{handle, it->second.integrityLevel};
}

// Logged even when the handle was not open, so closing a token twice shows as two entries in
// closedTokens.
void FakeUserContext::CloseToken(TokenHandle token) {
    openTokens.erase(token);
    closedTokens.push_back(token);
}

Result<std::u16string> FakeUserContext::ExpandForUser(TokenHandle token,
                                                      const std::u16string& text) {
    if (auto code = Failing(UserCall::ExpandForUser)) {
        return Status::Failure(*code);
    }
    const std::u16string* user = TokenUser(token);
    if (user == nullptr) {
        return Status::Failure(kInvalidHandle);
    }
    // Only the whole text "%TEMP%", in either case, is expanded; a longer text that contains it
    // fails like a missing variable.
    auto temp = userTemp.find(ToUpper(*user));
    if (!EqualsNoCase(text, u"%TEMP%") || temp == userTemp.end()) {
        return Status::Failure(kEnvironmentMissing);
    }
    return temp->second;
}

Status FakeUserContext::Impersonate(TokenHandle token) {
    if (auto code = Failing(UserCall::Impersonate)) {
        return Status::Failure(*code);
    }
    const std::u16string* user = TokenUser(token);
    if (user == nullptr) {
        return Status::Failure(kInvalidHandle);
    }
    // A second impersonation replaces the first instead of stacking, so one RevertToSelf ends
    // both.
    impersonating = *user;
    ++impersonations;
    return Status::Success();
}

void FakeUserContext::RevertToSelf() {
    impersonating.reset();
}

Result<LaunchOutcome> FakeUserContext::StartProcessAsUser(TokenHandle token,
                                                          const ProcessLaunch& launch) {
    if (auto code = Failing(UserCall::StartProcessAsUser)) {
        return Status::Failure(*code);
    }
    const std::u16string* user = TokenUser(token);
    if (user == nullptr) {
        return Status::Failure(kInvalidHandle);
    }
    launches.push_back({*user, launch});
    LaunchOutcome outcome;
    if (launch.wait == WaitMode::WaitForExit) {
        outcome.exitCode = launchExitCode;
    }
    return outcome;
}

Result<std::u16string> FakeUserContext::AccountNameOfSid(const std::u16string& sid) {
    if (auto code = Failing(UserCall::AccountNameOfSid)) {
        return Status::Failure(*code);
    }
    auto it = sidNames.find(ToUpper(sid));
    if (it == sidNames.end()) {
        return Status::Failure(kNoneMapped);
    }
    return it->second;
}

Status FakeUserContext::ChangeAccountRight(const std::u16string& account,
                                           const std::u16string& right, RightChange change) {
    if (auto code = Failing(UserCall::ChangeAccountRight)) {
        return Status::Failure(*code);
    }
    const std::u16string key = ToUpper(account);
    if (!knownAccounts.contains(key)) {
        return Status::Failure(kNoneMapped);
    }
    if (change == RightChange::Add) {
        // Right names are compared exactly as spelled, unlike account names. Removing a right that
        // was not granted succeeds too.
        rights[key].insert(right);
    } else {
        rights[key].erase(right);
    }
    return Status::Success();
}

Status FakeUserContext::RefreshGroupPolicy(PolicyScope scope, PolicyRefresh how) {
    if (auto code = Failing(UserCall::RefreshGroupPolicy)) {
        return Status::Failure(*code);
    }
    policyRefreshes.emplace_back(scope, how);
    return Status::Success();
}

} // namespace ombrix::test
