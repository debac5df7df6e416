/*
 * Checks how the engine acts on the REGISTRY section of its instructions, and how a key's text is
 * split into a root and a path. Apart from the parsing test, each test fills the fake registry,
 * hands the section to Define, calls Run and then looks at what the registry holds. Seeding has to
 * come before Run, and every expectation after it. On a simulated 64-bit Windows a key without a
 * view is the 32-bit one, so the same path can hold different values in each view.
 */
#include "EngineFixture.h"
#include "core/RegistryInstructions.h"

namespace ombrix::test {
namespace {

using Registry = EngineTest;

constexpr auto kLm = RegistryRoot::LocalMachine;
constexpr auto kCu = RegistryRoot::CurrentUser;
constexpr auto k64 = RegistryAccessView::View64;

// Wraps the lines in the section's tags, ending each with CR LF. The lines keep the order given,
// which matters to the deletion test because keys are handled from the last to the first.
std::u16string Section(std::initializer_list<const char16_t*> lines) {
    std::u16string text = u"<REGISTRY>\r\n";
    for (auto line : lines) {
        text += std::u16string(line) + u"\r\n";
    }
    return text + u"</REGISTRY>\r\n";
}

// The last cases show the rules: a short name such as HKLM is no root and stays in the path under
// the machine root. With two full names in one text, HKEY_LOCAL_MACHINE wins although it comes
// second, and only what follows it, "Y", is the path. A bare root gives an empty path.
TEST(RegistryKeys, RootsAreNamedAnywhereInTheirOrderElseTheMachine) {
    struct Case {
        const char16_t* key;
        RegistryRoot root;
        const char16_t* path;
    };
    const Case cases[] = {
        {u"HKEY_CURRENT_USER\\Software\\A", kCu, u"Software\\A"},
        {u"hkey_classes_root\\.abc", RegistryRoot::ClassesRoot, u".abc"},
        {u"HKEY_USERS\\.DEFAULT\\X", RegistryRoot::Users, u".DEFAULT\\X"},
        {u"SOFTWARE\\A", kLm, u"SOFTWARE\\A"},
        {u"HKLM\\SOFTWARE\\A", kLm, u"HKLM\\SOFTWARE\\A"},
        {u"HKEY_CURRENT_USER\\X\\HKEY_LOCAL_MACHINE\\Y", kLm, u"Y"},
        {u"HKEY_LOCAL_MACHINE", kLm, u""},
    };
    for (const auto& c : cases) {
        const RegistryKeyPath key = ParseRegistryKey(c.key);
        EXPECT_EQ(key.root, c.root) << ToUtf8(c.key);
        EXPECT_EQ(key.path, c.path) << ToUtf8(c.key);
    }
}

// One run covers conditions, types, views and values taken from a file. Each instruction has its
// own value name or key, so an expectation depends on one line only.
TEST_F(Registry, ValuesAreCreatedSetAndDeletedInTheirViewsAndConditions) {
    Wow64();
    const std::u16string app = u"SOFTWARE\\Vendor\\App";
    // The condition <IF>abc looks for the text inside the current data: "old abc value" contains
    // it and is replaced, while "xyz" below does not and stays.
    SetRegistryValue(kLm, app, u"Mode", Text(u"old abc value"));
    SetRegistryValue(kLm, app, u"Other", Text(u"xyz"));
    SetRegistryValue(kLm, app, u"Count", Dword(10));
    SetRegistryValue(kLm, app, u"Gone", Text(u"x"));
    // Seeded in the 64-bit view only, so deleting it shows that the [64BIT] mark reaches
    // DELETEVALUE too.
    SetRegistryValue(kLm, app, u"Gone64", Text(u"x"), k64);
    // Three lines: number 2 has blanks around it that must be trimmed, and number 9 lies past the
    // end, which yields the last line, "third".
    os.AddTextFile(u"C:\\App\\values.txt", u"first\r\n  second line  \r\nthird");
    Define({}, {u"C:\\App\\a.exe"},
           Section({u"CREATEKEY:HKEY_CURRENT_USER\\Software\\Vendor\\New\\Deeper",
                    u"SETKEYVALUE:HKEY_LOCAL_MACHINE\\"
                    u"SOFTWARE\\Vendor\\App<VALUE>Mode<TO>new<IF>abc",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>Other<TO>changed<IF>abc",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>Missing<TO>never<IF>abc",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>Count<TO>7<TYPE>DWORD<IF>1",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE><TO>1<TYPE>dword",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>Path<TO>%ProgramFiles%\\App",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>Odd<TO>x<TYPE>BINARY",
                    u"SETKEYVALUE:[64BIT]SOFTWARE\\Vendor\\App<VALUE>Where<TO>64",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\Absent<VALUE>X<TO>never created",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>FromFile<TO>data<USING>"
                    u"C:\\App\\values.txt<LINENUM>2",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>LastLine<TO>data<USING>"
                    u"C:\\App\\values.txt<LINENUM>9",
                    u"DELETEVALUE:SOFTWARE\\Vendor\\App<VALUE>Gone",
                    u"DELETEVALUE:[64BIT]SOFTWARE\\Vendor\\App<VALUE>Gone64"}));
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(KeyExists(kCu, u"Software\\Vendor\\New\\Deeper"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"Mode"), Text(u"new"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"Other"), Text(u"xyz"));
    // A condition on a value that is absent counts as unmet, so the value is not created.
    EXPECT_FALSE(RegistryValueOf(kLm, app, u"Missing"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"Count"), Dword(7)); // "10" holds "1"
    // An empty value name addresses the key's default value, and the type name is accepted in
    // lower case.
    EXPECT_EQ(RegistryValueOf(kLm, app, u""), Dword(1));
    // The variable is stored unexpanded, and the value gets the expandable type although the
    // instruction names none.
    EXPECT_EQ(RegistryValueOf(kLm, app, u"Path"),
              Text(u"%ProgramFiles%\\App", RegistryType::ExpandString));
    // A type other than the supported ones writes nothing, yet the run still ends with 0.
    EXPECT_FALSE(RegistryValueOf(kLm, app, u"Odd"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"Where", k64), Text(u"64"));
    // The 64-bit write must not show through in the 32-bit view.
    EXPECT_FALSE(RegistryValueOf(kLm, app, u"Where"));
    // Setting a value does not make its key; only CREATEKEY does that.
    EXPECT_FALSE(KeyExists(kLm, u"SOFTWARE\\Vendor\\Absent"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"FromFile"), Text(u"second line"));
    EXPECT_EQ(RegistryValueOf(kLm, app, u"LastLine"), Text(u"third"));
    EXPECT_FALSE(RegistryValueOf(kLm, app, u"Gone"));
    EXPECT_FALSE(RegistryValueOf(kLm, app, u"Gone64", k64));
}

// The parent is listed before its child on purpose: working from the end, Settings goes first and
// leaves App without subkeys. A key that still has a subkey is left alone, and the run returns 0
// all the same.
TEST_F(Registry, KeysGoFromTheLastToTheFirstNeverRecursivelyNorTheirParents) {
    const std::u16string uninstall = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    SetRegistryValue(kCu, u"Software\\Vendor\\App\\Settings", u"x", Dword(1));
    SetRegistryValue(kCu, u"Software\\Vendor\\Keep\\Child", u"x", Dword(1));
    SetRegistryValue(kCu, u"Software\\Other", u"x", Dword(1));
    SetRegistryValue(kLm, uninstall + u"\\My App 2.0", u"DisplayName", Text(u"My"));
    SetRegistryValue(RegistryRoot::ClassesRoot, u".myx", u"", Text(u"MyX"));
    Define({}, {u"C:\\App\\a.exe"},
           Section({u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Vendor\\App",
                    u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Vendor\\App\\Settings",
                    u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Vendor\\Keep",
                    u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Other\\",
                    u"DELETEKEY:HKEY_LOCAL_MACHINE\\"
                    u"SOFTWARE\\Microsoft\\Windows\\"
                    u"CurrentVersion\\Uninstall\\My App 2.0",
                    u"DELETEKEY:HKEY_CLASSES_ROOT\\.myx"}));
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(KeyExists(kCu, u"Software\\Vendor\\App"));        // child first, then the parent
    EXPECT_TRUE(KeyExists(kCu, u"Software\\Vendor\\Keep\\Child")); // has a subkey: stays
    EXPECT_TRUE(KeyExists(kCu, u"Software\\Other"));  // an empty last part names no key
    EXPECT_TRUE(KeyExists(kCu, u"Software\\Vendor")); // never more than was listed
    EXPECT_FALSE(KeyExists(kLm, uninstall + u"\\My App 2.0"));
    EXPECT_FALSE(KeyExists(RegistryRoot::ClassesRoot, u".myx"));
    EXPECT_EQ(os.associationsNotified, 1); // a class key changed: the shell redraws
}

// With /NR the ordinary lines are skipped, but the program's own entry under Uninstall is still
// deleted, matched without regard to case.
TEST_F(Registry, NoRegistrySwitchStillRemovesTheUninstallEntryInItsView) {
    Wow64();
    const std::u16string uninstall = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    SetRegistryValue(kLm, uninstall + u"\\My App 2.0", u"DisplayName", Text(u"My"), k64);
    SetRegistryValue(kLm, u"SOFTWARE\\Vendor\\App", u"v", Text(u"1"));
    // The DELETEKEY line for the entry carries no [64BIT] mark, so the 64-bit view it is removed
    // from comes from the mode set here.
    Define({u"64BITMODE:2"}, {u"C:\\App\\a.exe"},
           Section({u"DELETEKEY:HKEY_LOCAL_MACHINE\\"
                    u"SOFTWARE\\Vendor\\App",
                    u"SETKEYVALUE:SOFTWARE\\Vendor\\App<VALUE>v<TO>2",
                    u"DELETEKEY:HKEY_LOCAL_MACHINE\\"
                    u"SOFTWARE\\MICROSOFT\\WINDOWS\\"
                    u"CURRENTVERSION\\UNINSTALL\\My App 2.0"}));
    EXPECT_EQ(Run(u"/SILENT /NR"), 0);
    EXPECT_FALSE(KeyExists(kLm, uninstall + u"\\My App 2.0", k64)); // the entry view: 64-bit
    // Still "1": neither the deletion of this key nor the change to "2" was carried out.
    EXPECT_EQ(RegistryValueOf(kLm, u"SOFTWARE\\Vendor\\App", u"v"), Text(u"1"));
}

} // namespace
} // namespace ombrix::test
