/*
 * Runs the silent uninstall with its real companions while another user is logged on, and checks
 * in whose name each piece of work was done. The fixture builds two accounts with their own
 * temporary folder, local application data and HKEY_CURRENT_USER, and one definition that mixes
 * per-user and machine-wide work. RunProgram starts it, and the launches are then read from two
 * records, one for programs started as Ann and one for those started by the process itself. The
 * second test makes the administrator the console user, so the same definition must run without
 * any change of identity.
 */
#include "EngineFixture.h"
#include "core/SecurityItems.h"

namespace ombrix::test {
namespace {

constexpr char16_t kAdminTemp[] = u"C:\\Users\\Admin\\AppData\\Local\\Temp";
constexpr char16_t kAnnTemp[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp";
constexpr char16_t kAdminLocal[] = u"C:\\Users\\Admin\\AppData\\Local";
constexpr char16_t kAnnLocal[] = u"C:\\Users\\Ann\\AppData\\Local";
constexpr char16_t kPlatform[] = u"\\Ombrix Setup Installer Platform";
constexpr char16_t kSettings[] = u"Software\\My App";

// The program as it is composed, with its own companions: the privilege checks, access-control
// lines, user rights and the logged-on user's identity, not the engine alone. An administrator
// uninstalls silently on Windows 7 while the standard user Ann is logged on at the console.
class ForLoggedOnUser : public EngineTest {
protected:
    // Accounts are written as PC\Ann where the system reports them and as PC\ANN where they serve
    // as keys, so the fake's tables are filled with upper-case names.
    ForLoggedOnUser() {
        os.users.processAccount = u"PC\\Admin";
        os.users.consoleUser = u"PC\\Ann";
        os.users.privilegeLevels[u"PC\\ANN"] = 1;
        os.users.privilegeLevels[u"PC\\ADMIN"] = 2;
        os.users.knownAccounts = {u"PC\\ANN"};
        os.users.rights[u"PC\\ANN"] = {u"SeServiceLogonRight"};
        // The Explorer process is the link to the logged-on user: its id, 12, leads to a token
        // that belongs to Ann.
        os.processes = {{12, u"C:\\Windows\\explorer.exe", 1}};
        os.users.processTokens[12] = {u"PC\\Ann"};
        os.users.userTemp[u"PC\\ANN"] = kAnnTemp;
        os.tempPath = std::u16string(kAdminTemp) + u"\\";
        os.shellFolders[28] = kAdminLocal;
        // The same folder number gives another path while Ann is impersonated. Code that asks for
        // it outside the impersonation therefore gets the administrator's folder.
        os.impersonatedShellFolders[28] = kAnnLocal;
        os.AddFolder(kAdminTemp);
        os.AddFolder(kAnnTemp);
        os.resources[kAclToolResourceId] = {'M', 'Z', 1};
        for (auto local : {kAdminLocal, kAnnLocal}) {
            os.AddTextFile(std::u16string(local) + kPlatform + u"\\ombrixiuopt1.dat",
                           u"options\r\nMy App/*\\2.0\r\n");
        }
        // Both users start with the same value, so the tests can tell whose was deleted.
        InBothHives([&] {
            SetRegistryValue(RegistryRoot::CurrentUser, kSettings, u"Window", Text(u"1,2"));
        });
        AddFiles({u"C:\\App\\a.exe"});
        // Each kind of work comes in a form for the user and a form for the machine: a registry
        // value and an access line under the current user's key, an access line for a folder, and
        // two programs of which only the first carries <NARUNASNA>.
        Define({}, {u"C:\\App\\a.exe"},
               u"<REGISTRY>\r\n"
               u"DELETEVALUE:HKEY_CURRENT_USER\\Software\\My App<VALUE>Window\r\n"
               u"</REGISTRY>\r\n<MISCELLANEOUS>\r\n"
               u"ACLCUSTOMLINE:-on C:\\App -ot file\r\n"
               u"ACLCUSTOMLINE:-on HKCU\\Software\\My App -ot reg\r\n"
               u"MODIFYRIGHTS:PC\\Ann<TYPE>REMOVE<RIGHT>SeServiceLogonRight\r\n"
               u"</MISCELLANEOUS>\r\n<RUNPROGRAMS>\r\n"
               u"C:\\App\\tidy.exe /profile<NARUNASNA>\r\n"
               u"C:\\App\\stop.exe /all\r\n"
               u"</RUNPROGRAMS>\r\n");
    }

    // The work runs once in the administrator's hive and once in Ann's.
    void InBothHives(const std::function<void()>& work) {
        work();
        // While this field is set, the current user's key means Ann's. It has to be reset before
        // the program starts, or the whole uninstall would begin as Ann.
        os.users.impersonating = u"PC\\Ann";
        work();
        os.users.impersonating.reset();
    }
    bool InAnnsHive(const std::u16string& name) {
        os.users.impersonating = u"PC\\Ann";
        // The value is looked up before the impersonation ends; afterwards the same call would
        // read the administrator's hive.
        const bool there = RegistryValueOf(RegistryRoot::CurrentUser, kSettings, name).has_value();
        os.users.impersonating.reset();
        return there;
    }
    // The working copy started silently, as the program entry composes it.
    int RunProgram() {
        os.commandLine =
            u"\"" + std::u16string(kCopy) + u"\" " + kDefinition + u" /SILENT /PP /RUNFROMUN";
        try {
            (void)StartUninstaller(os.Os());
            return -1;
        } catch (const FakeExit& exit) {
            return static_cast<int>(exit.code);
        }
    }
    std::vector<std::u16string> ProgramsRunAsAnn() const {
        std::vector<std::u16string> programs;
        for (const auto& launch : os.users.launches) {
            // The check sits in the helper, so a launch for any other user fails in whichever test
            // calls it.
            EXPECT_EQ(launch.user, u"PC\\Ann");
            programs.push_back(launch.launch.program + u" " + launch.launch.arguments);
        }
        return programs;
    }
    std::vector<std::u16string> ProgramsRunAsAdmin() const {
        std::vector<std::u16string> programs;
        for (const auto& launch : os.launches) {
            programs.push_back(launch.program + u" " + launch.arguments);
        }
        return programs;
    }
};

TEST_F(ForLoggedOnUser, PerUserWorkIsDoneInTheLoggedOnUsersContext) {
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(os.notices.empty());
    EXPECT_FALSE(os.Exists(u"C:\\App\\a.exe"));

    // Ann's settings went, the administrator's own stayed.
    EXPECT_FALSE(InAnnsHive(u"Window"));
    EXPECT_TRUE(RegistryValueOf(RegistryRoot::CurrentUser, kSettings, u"Window"));

    const std::u16string adminTool = std::u16string(kAdminTemp) + u"\\Ombrix-SetACL.exe";
    const std::u16string annTool = std::u16string(kAnnTemp) + u"\\Ombrix-SetACL.exe";
    // Both lists are compared in order: the listed programs run before the access lines. The tool
    // is started from the temporary folder of the user it runs for, and neither copy may remain.
    EXPECT_EQ(ProgramsRunAsAnn(),
              (std::vector<std::u16string>{u"C:\\App\\tidy.exe /profile",
                                           annTool + u" -on HKCU\\Software\\My App -ot reg"}));
    EXPECT_EQ(ProgramsRunAsAdmin(),
              (std::vector<std::u16string>{u"C:\\App\\stop.exe /all",
                                           adminTool + u" -on C:\\App -ot file"}));
    EXPECT_FALSE(os.Exists(adminTool));
    EXPECT_FALSE(os.Exists(annTool));

    EXPECT_TRUE(os.users.rights[u"PC\\ANN"].empty());
    EXPECT_EQ(os.users.policyRefreshes.size(), 2u);

    // Both users' option files of this application, and their emptied folders.
    EXPECT_FALSE(os.Exists(std::u16string(kAdminLocal) + kPlatform));
    EXPECT_FALSE(os.Exists(std::u16string(kAnnLocal) + kPlatform));

    // Impersonation was switched on around each piece and is off at the end.
    EXPECT_GE(os.users.impersonations, 2);
    EXPECT_FALSE(os.users.impersonating.has_value());
}

TEST_F(ForLoggedOnUser, WithNobodyElseAtTheConsoleEverythingIsTheUninstallsOwn) {
    // The console user is now the account that runs the uninstall, so there is nobody to switch
    // to. Ann's value and option file must stay, and all four programs run as the administrator.
    os.users.consoleUser = u"PC\\Admin";
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(InAnnsHive(u"Window"));
    EXPECT_FALSE(RegistryValueOf(RegistryRoot::CurrentUser, kSettings, u"Window"));
    EXPECT_TRUE(os.users.launches.empty());
    const std::u16string adminTool = std::u16string(kAdminTemp) + u"\\Ombrix-SetACL.exe";
    EXPECT_EQ(ProgramsRunAsAdmin(), (std::vector<std::u16string>{
                                        u"C:\\App\\tidy.exe /profile", u"C:\\App\\stop.exe /all",
                                        adminTool + u" -on C:\\App -ot file",
                                        adminTool + u" -on HKCU\\Software\\My App -ot reg"}));
    // InAnnsHive sets the field directly, so the count holds only what the program itself switched
    // on.
    EXPECT_EQ(os.users.impersonations, 0);
    EXPECT_TRUE(os.Exists(std::u16string(kAnnLocal) + kPlatform + u"\\ombrixiuopt1.dat"));
}

} // namespace
} // namespace ombrix::test
