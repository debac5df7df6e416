/*
 * Checks who may run the uninstall, and in whose name its programs and access changes are carried
 * out. The fixture describes the machine in a FakeWindows and the installation in an
 * UninstallerState, and Check runs CheckPlatformAndRights on both. That call fills state.identity,
 * which launching, impersonation and the access control lines read later, so tests that act for
 * Ann call Check first. A refusal shows as the exit code, and the fake records the notices,
 * questions and launches for the tests to compare.
 */
#include "TestSupport.h"
#include "core/ExitUninstaller.h"
#include "core/LoggedOnUser.h"
#include "core/PlatformChecks.h"
#include "core/SecurityItems.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// The two temporary folders differ by account, so a path in a result shows whose folder was used.
constexpr char16_t kAnnTemp[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp";
constexpr char16_t kAdminTemp[] = u"C:\\Users\\Admin\\AppData\\Local\\Temp";

// An administrator's uninstall on Windows 7 while the standard user Ann is logged on at the
// console, with her explorer running.
class Privileges : public ::testing::Test {
protected:
    Privileges() {
        state.platform.version = {6, 1, 2};
        state.platform.is64BitWindows = true;
        state.folders.temp = kAdminTemp;
        state.language.english = true;
        state.language.messages.Set(15, u"Need administrator");
        state.language.messages.Set(16, u"Not as administrator");
        // Message 26 is the error title for languages other than English. The English titles are
        // fixed texts and do not come from the messages.
        state.language.messages.Set(26, u"Fehler");
        state.language.messages.Set(27, u"Installed by %1, you are %2.");
        os.users.processAccount = u"PC\\Admin";
        os.users.consoleUser = u"PC\\Ann";
        // Accounts are looked up in upper case here, while the account fields hold mixed case.
        // Level 1 is a standard user and level 2 an administrator.
        os.users.privilegeLevels[u"PC\\ANN"] = 1;
        os.users.privilegeLevels[u"PC\\ADMIN"] = 2;
        // Bob's explorer comes first in the list on purpose: code that took the first explorer it
        // met, without looking at the session in the third field, would end up with his token.
        os.processes = {{4, u"C:\\Windows\\System32\\svchost.exe", 0},
                        {8, u"C:\\Windows\\explorer.exe", 2}, // another session
                        {12, u"C:\\Windows\\explorer.exe", 1}};
        os.users.processTokens[8] = {u"PC\\Bob"};
        os.users.processTokens[12] = {u"PC\\Ann"};
        os.users.userTemp[u"PC\\ANN"] = kAnnTemp;
        // Both folders must exist, because the access control test has a copy of the tool placed
        // in each of them.
        os.AddFolder(kAnnTemp);
        os.AddFolder(kAdminTemp);
    }
    // The exit code, or -1 when the checks let the uninstall go on.
    int Check() {
        // The fake ends the uninstall by throwing FakeExit, which stands for a call that does not
        // return. Other exceptions are not caught here and fail the test.
        try {
            CheckPlatformAndRights(os.Os(), state);
            return -1;
        } catch (const FakeExit& exit) {
            return static_cast<int>(exit.code);
        }
    }
    void TearDown() override {
        // Prints the fixture's own fake after a failed expectation. The separate fakes that some
        // tests create are not part of this dump.
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }
    FakeWindows os;
    // Tests change single fields between two calls of Check, so the checks have to work out the
    // identity again each time and not rely on the previous result.
    UninstallerState state;
};

TEST_F(Privileges, RefusalsShowTheirNoticeAndExitTwo) {
    const struct {
        const char* name;
        // A value of 2 needs 64-bit Windows, and wow64 below supplies that fact. The rows with 0
        // pass this test on 32-bit Windows and so reach the administrator checks.
        std::int16_t bitMode;
        bool wow64;
        bool adminRequired;
        bool adminThread;
        // Membership in the administrators group is not enough by itself: the fourth row is a
        // member but not elevated, and is refused as well.
        bool member;
        bool shellAdmin;
        bool english;
        int exit;
        const char16_t* title;
        const char16_t* text;
    } cases[] = {
        {"64-bit install on 32-bit Windows", 2, false, false, false, true, true, true, 2,
         u"Error: 64-bit OS required", k64BitRequiredText},
        {"not an administrator", 0, false, true, false, false, false, true, 2,
         u"Error: Administrator Required", u"Need administrator"},
        {"not an administrator, other language", 0, false, true, false, false, false, false, 2,
         u"Fehler", u"Need administrator"},
        {"administrator, not elevated", 0, false, false, true, true, false, true, 2,
         u"Error: Administrator Required", u"Need administrator"},
        {"administrator, elevated", 1, true, true, true, true, true, true, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        FakeWindows fresh;
        os.notices.clear();
        state.model.program.bitMode = c.bitMode;
        state.platform.is64BitWindows = c.wow64;
        state.model.program.adminRequired = c.adminRequired;
        state.model.program.adminThreadRequired = c.adminThread;
        state.switches.autoMode = true; // shown in silent mode too
        state.language.english = c.english;
        os.administratorsMember = c.member;
        os.shellIsUserAnAdmin = c.shellAdmin;
        os.users.consoleUser = u"PC\\Admin"; // nobody else at the console
        EXPECT_EQ(Check(), c.exit) << c.name;
        // A null title marks the row that must pass. There is no notice to compare then, so the
        // rest of the loop is skipped.
        if (c.title == nullptr) {
            EXPECT_TRUE(os.notices.empty()) << c.name;
            continue;
        }
        // This has to be an ASSERT, because the next lines index into the list.
        ASSERT_EQ(os.notices.size(), 1u) << c.name;
        EXPECT_EQ(os.notices[0].title, c.title) << c.name;
        EXPECT_EQ(os.notices[0].text, c.text) << c.name;
    }

    // Windows 9x knows no accounts: only the 64-bit test applies.
    os.notices.clear();
    // The last row leaves both administrator demands switched on and the account is now no member,
    // so -1 shows that these checks are skipped here.
    state.platform.version = {4, 10, 1};
    os.administratorsMember = false;
    EXPECT_EQ(Check(), -1);
}

TEST_F(Privileges, AnAdministratorActsForTheLoggedOnStandardUser) {
    ASSERT_EQ(Check(), -1);
    const auto& identity = state.identity;
    EXPECT_EQ(identity.processAccount, u"PC\\Admin");
    EXPECT_EQ(identity.loggedOnUser, u"PC\\Ann");
    EXPECT_EQ(identity.loggedOnAdministrator, LoggedOnAdministrator::No);
    EXPECT_TRUE(identity.actingForLoggedOnUser);
    // The token is dereferenced further down, so the test must stop here if there is none.
    ASSERT_TRUE(identity.loggedOnUserToken.has_value());
    EXPECT_EQ(identity.loggedOnUserTemp, kAnnTemp);
    EXPECT_TRUE(os.notices.empty());

    // Programs run as Ann: explorer 12 of the console session gave the token, not Bob's of
    // session 2.
    ProcessLaunch launch{u"C:\\Tools\\t.exe", u"/x", u"C:\\Tools"};
    // The launch must show up among the user's launches, which record the account that each
    // program ran under.
    ASSERT_TRUE(RunAsLoggedOnUser(os.Os(), state, launch).ok());
    ASSERT_EQ(os.users.launches.size(), 1u);
    EXPECT_EQ(os.users.launches[0].user, u"PC\\Ann");

    // The token closes at exit.
    const TokenHandle token = identity.loggedOnUserToken->handle;
    EXPECT_TRUE(os.users.openTokens.contains(token));
    // The token has to be closed before the exit call, since nothing after that call would run.
    EXPECT_THROW(ExitUninstaller(os.Os(), state, 0), FakeExit);
    EXPECT_FALSE(os.users.openTokens.contains(token));
}

TEST_F(Privileges, WithoutTheUsersIdentityTheAdministratorIsRefusedUnlessSilent) {
    // Ann's token comes from her running explorer. Without it the administrator cannot act for
    // her, and the uninstall is refused.
    os.processes.clear(); // no explorer of Ann's
    EXPECT_EQ(Check(), 2);
    ASSERT_EQ(os.notices.size(), 1u);
    EXPECT_EQ(os.notices[0].title, u"Error: Administrator Not Allowed");
    EXPECT_EQ(os.notices[0].text, u"Not as administrator");

    os.notices.clear();
    // In silent mode the uninstall goes on, but under the administrator's own account, as the flag
    // below shows.
    state.switches.autoMode = true;
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(os.notices.empty());
    EXPECT_FALSE(state.identity.actingForLoggedOnUser);

    // A token without a known temporary folder is no identity either.
    state.switches.autoMode = false;
    os.processes = {{12, u"explorer.EXE", 1}};
    // The token can be opened this time, but the folder lookup fails. The refusal must not leave
    // that token open, which the last line checks.
    os.users.userTemp.clear();
    EXPECT_EQ(Check(), 2);
    EXPECT_TRUE(os.users.openTokens.empty());
}

TEST_F(Privileges, AnAdministratorsOwnInstallationOrAPerUserOneIsNotRefused) {
    // This is the same situation that was refused above, so the setting of adminRequired is what
    // lets the uninstall go on.
    os.processes.clear();
    state.model.program.adminRequired = true; // case A only: the installation asked for it
    state.model.program.usedInstallMode = 1;
    // An important line together with another installing account would normally bring up the
    // warning. Both are set so that its absence means something.
    state.model.misc.importantAclLine = true;
    state.model.program.loggedOnUserAccount = u"PC\\Bob";
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(os.boxes.empty()); // the warning is not asked either
    EXPECT_TRUE(os.notices.empty());

    // Ann is an administrator herself: nobody to act for.
    os.users.privilegeLevels[u"PC\\ANN"] = 2;
    state.model.program.adminRequired = false;
    state.model.misc.importantAclLine = false;
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(state.identity.loggedOnAdministrator, LoggedOnAdministrator::Yes);
}

TEST_F(Privileges, WarningWhenAnotherAccountInstalledWithImportantAccessLines) {
    state.model.misc.importantAclLine = true;
    state.model.program.loggedOnUserAccount = u"PC\\Bob";
    // Supplies the answer to the next question in advance. Answering No ends the uninstall with
    // code 2.
    os.boxAnswers = {kIdNo};
    EXPECT_EQ(Check(), 2);
    ASSERT_EQ(os.boxes.size(), 1u);
    EXPECT_EQ(os.boxes[0].title, u"Warning!");
    // The first name is the account that installed the program. The second is the logged-on user,
    // not the administrator's account that runs the process.
    EXPECT_EQ(os.boxes[0].text, u"Installed by PC\\Bob, you are PC\\Ann.");
    // The second button, No, is the default, so pressing Enter by mistake does not continue the
    // uninstall.
    EXPECT_EQ(os.boxes[0].flags, kMbYesNo | kMbIconQuestion | kMbDefButton2);

    os.boxAnswers = {kIdYes};
    EXPECT_EQ(Check(), -1);

    os.boxes.clear();
    // Outer blanks and letter case do not make it a different account, so no question comes up.
    state.model.program.loggedOnUserAccount = u" pc\\ANN ";
    EXPECT_EQ(Check(), -1);
    state.model.program.loggedOnUserAccount = u"PC\\Bob";
    // Silent mode skips the question and goes on. The check after it covers both this call and the
    // one before, since the boxes were cleared ahead of them.
    state.switches.autoMode = true;
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(os.boxes.empty());
}

TEST_F(Privileges, LoggedOnUserFacts) {
    const struct {
        std::optional<std::u16string> console;
        WindowsVersion version;
        bool netFails;
        const char16_t* user;
        LoggedOnAdministrator admin;
    } cases[] = {
        {u"PC\\PC\\Ann", {6, 1, 2}, false, u"PC\\Ann", LoggedOnAdministrator::No},
        {u"PC\\Admin", {6, 1, 2}, false, u"PC\\Admin", LoggedOnAdministrator::Yes},
        {u"PC\\Ann", {6, 1, 2}, true, u"PC\\Ann", LoggedOnAdministrator::Unknown},
        {u"", {6, 1, 2}, false, u"", LoggedOnAdministrator::Unknown},
        {u"", {5, 0, 2}, false, u"", LoggedOnAdministrator::No}, // Windows 2000, administrator
        {std::nullopt, {6, 1, 2}, false, u"", LoggedOnAdministrator::Unknown},
    };
    // The first row shows a domain given twice being reduced to one. A failed level lookup must
    // give Unknown and not No, because the two mean different things to the checks. An empty
    // console name also gives Unknown on 6.1, but No on Windows 2000.
    for (const auto& c : cases) {
        FakeWindows fake;
        fake.users.consoleUser = c.console;
        fake.users.privilegeLevels = os.users.privilegeLevels;
        if (c.netFails) {
            fake.users.Fail(UserCall::AccountPrivilegeLevel, 53);
        }
        UninstallerState s;
        s.platform.version = c.version;
        GatherIdentityFacts(fake.Os(), s);
        EXPECT_EQ(s.identity.loggedOnUser, c.user);
        EXPECT_EQ(s.identity.loggedOnAdministrator, c.admin) << ToUtf8(c.console.value_or(u"-"));
    }

    // Without the account name call, the environment names the process's account.
    FakeWindows fake;
    // With this call failing, the account is put together from USERDOMAIN and USERNAME, giving
    // PC\Admin.
    fake.users.Fail(UserCall::ProcessAccountName, 1);
    fake.users.environment = {{u"USERDOMAIN", u"PC"}, {u"USERNAME", u"Admin"}};
    UninstallerState s;
    GatherIdentityFacts(fake.Os(), s);
    EXPECT_EQ(s.identity.processAccount, u"PC\\Admin");
    EXPECT_TRUE(s.identity.administrator);
    EXPECT_EQ(s.identity.elevated, Elevated::Yes);
}

TEST_F(Privileges, WindowsXpRefusesTheAdministratorOfAnotherUserEvenSilently) {
    // On 5.1 the administrator is refused even though Ann's explorer is running and could supply
    // her token.
    state.platform.version = {5, 1, 2};
    EXPECT_EQ(Check(), 2);
    EXPECT_EQ(os.notices.size(), 1u);
    state.switches.autoMode = true;
    EXPECT_EQ(Check(), 2);
    // The count stays at one: the silent refusal still exits with 2 but shows no second notice.
    EXPECT_EQ(os.notices.size(), 1u);
    // An installation that demands an administrator lifts the refusal, so the same account may now
    // go on.
    state.model.program.adminThreadRequired = true;
    EXPECT_EQ(Check(), -1);
}

TEST_F(Privileges, ImpersonationLastsForItsScopeOnly) {
    ASSERT_EQ(Check(), -1);
    {
        // The first scope starts the impersonation and is the one that must end it. A nested scope
        // finds it already running and stays inactive, so its destructor has nothing to undo. If
        // it reverted anyway, the rest of the outer block would run as the administrator.
        ImpersonationScope outer(os.Os(), state);
        EXPECT_TRUE(outer.active());
        EXPECT_EQ(os.users.impersonating, u"PC\\Ann");
        {
            ImpersonationScope inner(os.Os(), state);
            EXPECT_FALSE(inner.active());
        }
        EXPECT_EQ(os.users.impersonating, u"PC\\Ann"); // the inner one did not end it
        ImpersonationScope notWanted(os.Os(), state, ImpersonationScope::Wanted::No);
        EXPECT_FALSE(notWanted.active());
    }
    // Checked after the block has closed, because the impersonation ends in the destructor. The
    // fake and the state must agree on this.
    EXPECT_FALSE(os.users.impersonating.has_value());
    EXPECT_FALSE(state.identity.impersonating);

    UninstallerState alone; // not acting for anybody
    ImpersonationScope none(os.Os(), alone);
    EXPECT_FALSE(none.active());
    // Without a user to act for, the launch reports failure.
    EXPECT_FALSE(RunAsLoggedOnUser(os.Os(), alone, ProcessLaunch{}).ok());
}

TEST_F(Privileges, AccessControlLinesRunThroughTheToolAsTheirUser) {
    // Stands for the tool's program file. It is written to a temporary folder under the name
    // expected below.
    os.resources[kAclToolResourceId] = {'M', 'Z', 1};
    // The flag marks an important line. The HKCU line goes to Ann without it, because that key
    // means a different registry branch for each account. The first line runs as the
    // administrator, and the blank one starts nothing.
    state.model.aclLines = {{u"-on C:\\App -ot file", false},
                            {u"-on HKCU\\Software\\App -ot reg", false},
                            {u"-on C:\\Users\\Ann\\App -ot file ", true},
                            {u"   ", false}};
    ASSERT_EQ(Check(), -1); // acting for Ann
    ApplyAclLines(os.Os(), state);
    const std::u16string adminTool = std::u16string(kAdminTemp) + u"\\Ombrix-SetACL.exe";
    const std::u16string annTool = std::u16string(kAnnTemp) + u"\\Ombrix-SetACL.exe";
    ASSERT_EQ(os.launches.size(), 1u);
    // The launch has to wait for the tool to finish, because Windows does not delete a program
    // file while it is running and the copies are removed afterwards.
    EXPECT_EQ(os.launches[0], (ProcessLaunch{adminTool, u"-on C:\\App -ot file", kAdminTemp,
                                             LaunchVerb::CreateProcess, WaitMode::WaitForExit,
                                             WindowMode::Hidden}));
    ASSERT_EQ(os.users.launches.size(), 2u);
    EXPECT_EQ(os.users.launches[0].user, u"PC\\Ann");
    EXPECT_EQ(os.users.launches[0].launch.program, annTool);
    EXPECT_EQ(os.users.launches[0].launch.arguments, u"-on HKCU\\Software\\App -ot reg");
    // The trailing blank is still there: arguments reach the tool as they were written.
    EXPECT_EQ(os.users.launches[1].launch.arguments, u"-on C:\\Users\\Ann\\App -ot file ");
    EXPECT_EQ(os.users.launches[1].launch.wait, WaitMode::WaitForExit);
    EXPECT_FALSE(os.Exists(adminTool)); // both copies went afterwards
    EXPECT_FALSE(os.Exists(annTool));

    // Not acting for anybody: the important line is skipped, the other per-user line runs as
    // the uninstall's own account.
    UninstallerState alone;
    alone.folders.temp = kAdminTemp;
    alone.model.aclLines = state.model.aclLines;
    os.launches.clear();
    ApplyAclLines(os.Os(), alone);
    ASSERT_EQ(os.launches.size(), 2u);
    EXPECT_EQ(os.launches[1].arguments, u"-on HKCU\\Software\\App -ot reg");
    // This list was not cleared, so a count of two means that no new launch was made as Ann.
    EXPECT_EQ(os.users.launches.size(), 2u);
}

TEST_F(Privileges, RightsItemsChangeOneRightEachThenPoliciesRefresh) {
    // PC\Nobody and S-1-5-99 match nothing in these tables. Such items are passed over, and the
    // item after them is still carried out.
    os.users.knownAccounts = {u"PC\\ANN", u"BUILTIN\\USERS"};
    os.users.sidNames[u"S-1-5-32-545"] = u"BUILTIN\\Users";
    // Ann starts with two rights, so the result shows that removing one leaves the other in place.
    os.users.rights[u"PC\\ANN"] = {u"SeBatchLogonRight", u"SeServiceLogonRight"};
    // True grants the right and false takes it away. The second item names its account by SID,
    // which is resolved to BUILTIN\Users before the right is granted.
    state.model.rights = {{u"PC\\Nobody", true, u"SeServiceLogonRight"},
                          {u"S-1-5-32-545", true, u"SeBatchLogonRight"},
                          {u"S-1-5-99", true, u"SeBatchLogonRight"},
                          {u"PC\\Ann", false, u"SeServiceLogonRight"}};
    ApplyRightsItems(os.Os(), state);
    EXPECT_EQ(os.users.rights[u"BUILTIN\\USERS"], std::set<std::u16string>{u"SeBatchLogonRight"});
    EXPECT_EQ(os.users.rights[u"PC\\ANN"], std::set<std::u16string>{u"SeBatchLogonRight"});
    // One refresh per scope follows the whole list, the user's before the computer's, and not one
    // after each item.
    EXPECT_EQ(os.users.policyRefreshes, (std::vector<std::pair<PolicyScope, PolicyRefresh>>{
                                            {PolicyScope::User, PolicyRefresh::Forced},
                                            {PolicyScope::Computer, PolicyRefresh::Forced}}));

    os.users.policyRefreshes.clear();
    // On 5.0 the refresh is the plain kind, where 6.1 above used the forced one.
    state.platform.version = {5, 0, 2};
    ApplyRightsItems(os.Os(), state);
    EXPECT_EQ(os.users.policyRefreshes.at(0).second, PolicyRefresh::Plain);

    os.users.policyRefreshes.clear();
    // With no items nothing has changed, so no refresh is requested.
    state.model.rights.clear();
    ApplyRightsItems(os.Os(), state);
    EXPECT_TRUE(os.users.policyRefreshes.empty());
}

} // namespace
} // namespace ombrix::test
