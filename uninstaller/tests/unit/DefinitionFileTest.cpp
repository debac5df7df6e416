/*
 * Checks how the lines of a definition file become an uninstall model. Parse runs the three steps
 * in their required order: SplitDefinitionLines separates the file block from the general lines,
 * FindSections locates the section tags in the latter, and ParseDefinitionKeys reads the keys
 * between them. All three work on one model, which each test then compares with the expected lists
 * and fields. With supplies the blocks a file cannot do without, so that a test can concentrate on
 * one section.
 */
#include "core/DefinitionFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// A model parsed from definition lines; ok tells whether sections and keys were accepted.
struct Parsed {
    UninstallModel model;
    bool ok = false;
};

// The random source is replaced by a function that returns the given draw each time, which makes
// <RANDOM> lines predictable. Keys are not read when the sections are refused, and the model then
// holds just what the earlier steps put in, so check ok before trusting its fields.
Parsed Parse(std::vector<std::u16string> lines, double draw = 0.0) {
    Parsed p;
    SplitDefinitionLines(lines, p.model);
    p.ok = FindSections(p.model) && ParseDefinitionKeys(p.model, [draw] { return draw; });
    return p;
}

// A minimal file with the given lines in one section.
std::vector<std::u16string> With(const std::u16string& section,
                                 std::vector<std::u16string> content) {
    // Without both of these blocks parsing fails, whatever the tested section holds. Tests that
    // vary the program information or the file block write out their own lines instead.
    std::vector<std::u16string> lines = {u"<PROGRAMINFO>",    u"NAME:App",
                                         u"</PROGRAMINFO>",   u"<UNINSTALLFILES>",
                                         u"C:\\App\\app.exe", u"</UNINSTALLFILES>"};
    lines.push_back(u"<" + section + u">");
    lines.insert(lines.end(), content.begin(), content.end());
    lines.push_back(u"</" + section + u">");
    return lines;
}

TEST(DefinitionFile, FileBlockEntriesKeepLinesAndGeneralLines) {
    auto p = Parse({u"<PROGRAMINFO>", u"NAME:App", u"</PROGRAMINFO>", u"<UninstallFiles>",
                    u"  C:\\App\\app.exe  ", u"", u"C:\\App\\Data\\", u"KEEP: C:\\App\\my.ini ",
                    u"keep:readme.txt", u" KEEP:C:\\x.txt", u"KEEP:", u"</UNINSTALLFILES>",
                    u"trailing"});
    ASSERT_TRUE(p.ok);
    // Entries are trimmed, blank lines dropped, and a folder with a closing backslash gets *.*
    // added. KEEP: counts just in capitals at the very start of the raw line, so "keep:" and the
    // line with a blank in front end up as ordinary file entries. A bare "KEEP:" adds nothing to
    // either list.
    EXPECT_EQ(p.model.fileList, Lines({u"C:\\App\\app.exe", u"C:\\App\\Data\\*.*",
                                       u"keep:readme.txt", u"KEEP:C:\\x.txt"}));
    EXPECT_EQ(p.model.keepList, Lines({u"C:\\App\\my.ini"}));
}

TEST(DefinitionFile, GeneralLinesHoldTheTagLinesOfTheFileBlock) {
    UninstallModel m;
    SplitDefinitionLines(Lines({u"a ", u"<UNINSTALLFILES>", u"x", u"</UNINSTALLFILES>", u"b"}), m);
    // The content line x has gone to the file block while its tags remain. The blank after "a"
    // shows that general lines are not trimmed at this step.
    EXPECT_EQ(m.generalLines, Lines({u"a ", u"<UNINSTALLFILES>", u"</UNINSTALLFILES>", u"b"}));
}

TEST(DefinitionFile, SectionsTakeTheLastTagAndNeedProgramInfo) {
    auto p = Parse({u"<PROGRAMINFO>", u"</PROGRAMINFO>", u"<REGISTRY>", u"</REGISTRY>",
                    u"<registry>", u"DELETEKEY:HKLM\\Software\\B", u"</REGISTRY>",
                    u"<UNINSTALLFILES>", u"C:\\a", u"</UNINSTALLFILES>"});
    ASSERT_TRUE(p.ok);
    // Positions count from one: the last opening tag is the fifth general line and its closing tag
    // the seventh, with DELETEKEY on the sixth. Lower-case tags count as well.
    EXPECT_EQ(p.model.sections.registry, (SectionTags{5, 7}));
    ASSERT_EQ(p.model.deleteKeys.size(), 1u);
    // PROGRAMINFO is opened here but never closed, which refuses the whole file.
    EXPECT_FALSE(
        Parse({u"<PROGRAMINFO>", u"<UNINSTALLFILES>", u"C:\\a", u"</UNINSTALLFILES>"}).ok);
}

TEST(DefinitionFile, MissingInformation) {
    EXPECT_FALSE(Parse({u"<PROGRAMINFO>", u"NAME:x", u"</PROGRAMINFO>"}).ok); // no files
    // One number too large for its field fails the whole parse instead of being cut down; 32767 is
    // the largest that fits.
    EXPECT_FALSE(Parse(With(u"MISCELLANEOUS", {u"OVFOLDERNUM:99999"})).ok);   // not 16-bit
    EXPECT_TRUE(Parse(With(u"MISCELLANEOUS", {u"OVFOLDERNUM:32767"})).ok);
}

TEST(DefinitionFile, ProgramInfoKeys) {
    auto p = Parse({u"<PROGRAMINFO>", u"NAME:My App", u"version:2.0", u"TYPE:patch",
                    u"REMPROGFOLDER:0", u"ADMINREQ:1 ", u"64BITMODE: 2x", u"ADMREQTHREAD:abc",
                    u"LOGGEDON_USER_ACCOUNT:PC\\ann", u"</PROGRAMINFO>", u"<UNINSTALLFILES>",
                    u"C:\\a", u"</UNINSTALLFILES>"});
    ASSERT_TRUE(p.ok);
    const auto& info = p.model.program;
    EXPECT_EQ(info.name, u"My App");
    // A version is stored with a blank in front, so 2.0 becomes " 2.0". The last check shows that
    // an empty one stays empty and gets no lone blank.
    EXPECT_EQ(info.version, u" 2.0");
    EXPECT_TRUE(info.isPatch);
    EXPECT_FALSE(info.removeProgramFolder);
    EXPECT_TRUE(info.adminRequired);
    // Text without digits, here "abc", reads as not set and does not fail the parse.
    EXPECT_FALSE(info.adminThreadRequired);
    // From " 2x" the blank is skipped and reading stops at the x, which leaves 2.
    EXPECT_EQ(info.bitMode, 2);
    EXPECT_EQ(info.loggedOnUserAccount, u"PC\\ann");
    EXPECT_EQ(Parse({u"<PROGRAMINFO>", u"VERSION:", u"</PROGRAMINFO>", u"<UNINSTALLFILES>",
                     u"C:\\a", u"</UNINSTALLFILES>"})
                  .model.program.version,
              u"");
}

TEST(DefinitionFile, SetKeyValueForms) {
    struct Case {
        const char16_t* line;
        SetKeyValueItem expected;
    };
    // The defaults are the values a line gets when it names no condition, file, line number or
    // registry view, so each expected item spells out just what its line changes.
    const auto item = [](const char16_t* key, const char16_t* name, const char16_t* data,
                         const char16_t* type, const char16_t* condition = kNoCondition,
                         const char16_t* usingFile = u"", std::int16_t line = 1,
                         RegistryView view = RegistryView::Default) {
        return SetKeyValueItem{key, name, data, type, condition, usingFile, line, view};
    };
    // An empty <VALUE> gives an empty name, and the type is stored in capitals although the line
    // has "dword".
    const auto dword = item(u"HKLM\\Software\\A", u"", u"1", u"DWORD");
    // No <TYPE> means STRING. Blanks around each part are trimmed, but the one inside C:\x y
    // stays.
    const auto view64 = item(u"HKLM\\Software\\B", u"Path", u"C:\\x y", u"STRING", kNoCondition,
                             u"", 1, RegistryView::View64);
    const auto full = item(u"HKCU\\K", u"N", u"D", u"STRING", u"C:\\f.txt", u"C:\\u.txt", 3,
                           RegistryView::View32);
    const auto ifOnly = item(u"HKCU\\K", u"N", u"D", u"STRING", u"cond");
    const Case cases[] = {
        {u"SETKEYVALUE:HKLM\\Software\\A<VALUE><TO>1<TYPE>dword", dword},
        {u"setkeyvalue: [64BIT] HKLM\\Software\\B <VALUE> Path <TO> C:\\x y", view64},
        {u"SETKEYVALUE:[32bit]HKCU\\K<VALUE>N<TO>D<IF>C:\\f.txt<USING>C:\\u.txt<LINENUM>3", full},
        {u"SETKEYVALUE:HKCU\\K<VALUE>N<TO>D<IF>cond", ifOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.line));
        auto p = Parse(With(u"REGISTRY", {c.line}));
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.model.setKeyValues.size(), 1u);
        EXPECT_EQ(p.model.setKeyValues[0], c.expected);
    }
    // Both <VALUE> and <TO> are needed, and a <TO> ahead of the instruction does not count. Such
    // lines are dropped without an item.
    for (const char16_t* none : {u"SETKEYVALUE:HKLM\\A<VALUE>n", u"SETKEYVALUE:HKLM\\A<TO>1",
                                 u"<TO>x SETKEYVALUE:HKLM\\A<VALUE>n"}) {
        SCOPED_TRACE(ToUtf8(none));
        EXPECT_TRUE(Parse(With(u"REGISTRY", {none})).model.setKeyValues.empty());
    }
}

TEST(DefinitionFile, OtherRegistryInstructionsAndViewPrefixes) {
    // The DELETEVALUE line for HKCU\C has no <VALUE> and is dropped, so one item is expected
    // below. The view prefix is taken off the key together with the blank after it.
    auto p = Parse(With(u"REGISTRY", {u"DELETEKEY:[64BIT] HKLM\\A", u"DELETEVALUE:HKCU\\B<VALUE>v",
                                      u"DELETEVALUE:HKCU\\C", u"CREATEKEY:[32BIT]HKLM\\D"}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.model.deleteKeys,
              (std::vector<DeleteKeyItem>{{u"HKLM\\A", RegistryView::View64}}));
    EXPECT_EQ(p.model.deleteValues,
              (std::vector<DeleteValueItem>{{u"HKCU\\B", u"v", RegistryView::Default}}));
    EXPECT_EQ(p.model.createKeys,
              (std::vector<CreateKeyItem>{{u"HKLM\\D", RegistryView::View32}}));
}

// With 1, 0 or a negative number the address is kept even at a draw of 0.99. With 4 the draw
// decides: 0.1 keeps the address and 0.3 leaves it empty. The tag and the blank before it are cut
// off either way.
TEST(DefinitionFile, OpenUrlWithRandom) {
    const auto url = [](const char16_t* line, double draw) {
        return Parse(With(u"MISCELLANEOUS", {line}), draw).model.misc.openUrlUninstall;
    };
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a", 0.9), u"https://x.test/a");
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a <RANDOM>1", 0.99), u"https://x.test/a");
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a <RANDOM>0", 0.99), u"https://x.test/a");
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a <RANDOM>-3", 0.99), u"https://x.test/a");
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a <RANDOM>4", 0.1), u"https://x.test/a");
    EXPECT_EQ(url(u"OPENURLUNINSTALL:https://x.test/a <RANDOM>4", 0.3), u"");
}

TEST(DefinitionFile, LanguageNumberAndName) {
    const auto name = [](std::vector<std::u16string> lines) {
        return Parse(With(u"MISCELLANEOUS", std::move(lines))).model.misc.languageName;
    };
    // The name line wins over the number, which alone would give GERMAN. A number without a known
    // language, such as 450, leaves the name empty.
    EXPECT_EQ(name({u"LANGUAGE:400", u"LANGUAGENAME:FRENCH"}), u"FRENCH");
    EXPECT_EQ(name({u"LANGUAGE:400"}), u"GERMAN");
    EXPECT_EQ(name({u"LANGUAGE:450"}), u"");
    EXPECT_EQ(name({u"X LANGUAGE:400"}), u""); // must begin the line
    EXPECT_EQ(name({u"LANGUAGE:1100"}), u"CHINESE (SIMPLIFIED)");
}

// The first block ends at its closing line, so UNINSTDIAG after it is read as an ordinary key. The
// second has no closing line and runs to the end of the section, and its empty name is accepted.
TEST(DefinitionFile, TaskSchedulerItemBlocks) {
    auto p =
        Parse(With(u"MISCELLANEOUS", {u"TASKSCHEDULERITEM:Nightly", u"  APPLIESTO:NONADMIN ",
                                      u"NADOWHERE:admin", u"/TASKSCHEDULERITEM", u"UNINSTDIAG:REM",
                                      u"TASKSCHEDULERITEM:", u"APPLIESTO:ADMIN", u"NADOWHERE:2"}));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.model.tasks.size(), 2u);
    // Each line of the block is trimmed and added with a line break in front, so the text begins
    // with one.
    EXPECT_EQ(p.model.tasks[0],
              (TaskItem{u"Nightly", u"\r\nAPPLIESTO:NONADMIN\r\nNADOWHERE:admin",
                        TaskAppliesTo::NonAdministratorsOnly, TaskActAs::Administrator}));
    EXPECT_EQ(p.model.tasks[1],
              (TaskItem{u"", u"\r\nAPPLIESTO:ADMIN\r\nNADOWHERE:2",
                        TaskAppliesTo::AdministratorsOnly, TaskActAs::LoggedOnUser}));
    EXPECT_EQ(p.model.misc.uninstDiag, u"REM");
}

// Several sections are read from one file here, to show that the instructions of one do not spill
// into another.
TEST(DefinitionFile, RightsAclRunProgramsAndFolders) {
    auto lines =
        With(u"MISCELLANEOUS", {u"MODIFYRIGHTS: PC\\ann <TYPE> ADD <RIGHT> SeServiceLogonRight",
                                u"MODIFYRIGHTS:S-1-5-32-545<TYPE>ADD REM<RIGHT>SeBatchLogonRight",
                                u"ACLCUSTOMLINE: -on x <IMP>", u"ACLCUSTOMLINE: -on y"});
    lines.insert(lines.end(), {u"<RUNPROGRAMS>", u"C:\\App\\clean.exe /q <NOWAIT><NARUNASNA>", u"",
                               u"notepad.exe", u"</RUNPROGRAMS>", u"<REMOVEPROGRAMFOLDERS>",
                               u" C:\\App\\Logs ", u"</REMOVEPROGRAMFOLDERS>"});
    auto p = Parse(lines);
    ASSERT_TRUE(p.ok);
    // The type must be ADD as a whole once blanks are trimmed; "ADD REM" gives false.
    EXPECT_EQ(p.model.rights,
              (std::vector<RightsItem>{{u"PC\\ann", true, u"SeServiceLogonRight"},
                                       {u"S-1-5-32-545", false, u"SeBatchLogonRight"}}));
    // These lines keep their outer blanks, unlike most other entries. <IMP> is cut out and marks
    // its line, and one marked line is enough to set importantAclLine for the model.
    EXPECT_EQ(p.model.aclLines,
              (std::vector<AclLineItem>{{u" -on x ", true}, {u" -on y", false}}));
    EXPECT_TRUE(p.model.misc.importantAclLine);
    // A plain line gets true and false, and the two tags turn both values round. The tags and the
    // blank before them are cut from the command, and the empty line between the programs adds no
    // item.
    EXPECT_EQ(p.model.runPrograms,
              (std::vector<RunProgramItem>{{u"C:\\App\\clean.exe /q", false, true},
                                           {u"notepad.exe", true, false}}));
    EXPECT_EQ(p.model.removeFolders, Lines({u"C:\\App\\Logs"}));
}

} // namespace
} // namespace ombrix::test
