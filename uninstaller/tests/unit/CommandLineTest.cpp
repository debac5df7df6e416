/*
 * Checks how the uninstaller's raw command line is taken apart and rewritten, text in and result
 * out. ReadArguments takes the program's own path off a full command line, and ParseSwitches finds
 * the settings file and the flags in an argument string of the kind that leaves.
 * ReplaceSettingsFile, AnchoredPath and WithoutElevatedLaunchSwitch change one piece of such text
 * and keep the rest as written. The tests share no state, and most run a table of rows through one
 * function.
 */
#include "core/CommandLine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// A slash ends the path when a blank stands before it, so C:\My /PRograms is cut to C:\My and the
// rest is read as a switch that sets promptRemaining. Without the blank, /NR stays in the path yet
// still sets noRegistry, so flag search and path end follow different rules. In the quoted row the
// blanks belong to the path and the quotes are dropped.
TEST(ParseSwitches, PathEndsAtTheFirstSwitchAfterABlank) {
    struct Case {
        const char16_t* arguments;
        const char16_t* path;
        // Compared with autoMode, which /SILENT, /quiet and /VERYSILENT turn on in these rows.
        bool silent;
        bool noRegistry;
        bool promptRemaining;
    };
    const Case cases[] = {
        {u"C:\\App\\ombrixun.dat /SILENT /NR", u"C:\\App\\ombrixun.dat", true, true, false},
        {u"C:\\App\\ombrixun.dat/NR", u"C:\\App\\ombrixun.dat/NR", false, true, false},
        {u"C:\\My /PRograms\\ombrixun.dat", u"C:\\My", false, false, true},
        {u"  C:\\App Dir\\ombrixun.dat   /quiet", u"C:\\App Dir\\ombrixun.dat", true, false,
         false},
        {u"C:\\App\\ombrixun.dat", u"C:\\App\\ombrixun.dat", false, false, false},
        {u"C:\\App\\ombrixun.dat /VERYSILENT", u"C:\\App\\ombrixun.dat", true, false, false},
        {u"\"C:\\Program Files\\App\\ombrixun.dat\" /PP", u"C:\\Program Files\\App\\ombrixun.dat",
         false, false, false},
    };
    for (const auto& c : cases) {
        const auto s = ParseSwitches(c.arguments);
        // EXPECT lets the loop go on after a failure, so this trace is what names the row that
        // failed.
        SCOPED_TRACE(ToUtf8(c.arguments));
        EXPECT_EQ(s.settingsFile, c.path);
        EXPECT_EQ(s.autoMode, c.silent);
        EXPECT_EQ(s.noRegistry, c.noRegistry);
        EXPECT_EQ(s.promptRemaining, c.promptRemaining);
    }
}

// The value loses the blank before the next slash: "german /NR" gives "german", and /NR still
// counts as a switch. With no further slash the value runs to the end of the text.
TEST(ParseSwitches, LangForceTakesTextUpToTheNextSlash) {
    auto s = ParseSwitches(u"C:\\a.dat /LANGFORCE:german /NR");
    EXPECT_TRUE(s.langForceGiven);
    EXPECT_EQ(s.langForce, u"german");
    EXPECT_TRUE(s.noRegistry);
    s = ParseSwitches(u"C:\\a.dat /LANGFORCE:german");
    EXPECT_EQ(s.langForce, u"german");
    EXPECT_FALSE(ParseSwitches(u"C:\\a.dat").langForceGiven);
}

TEST(ParseSwitches, OtherFlags) {
    const auto s = ParseSwitches(u"C:\\a.dat /AUTO /NS /RB1 /RB2 /LOG /? /RUNFROMUN");
    EXPECT_TRUE(s.autoMode && s.noRestore && s.rebootIfPossible && s.rebootIfRequired);
    EXPECT_TRUE(s.log && s.help && s.runFromUn);
    EXPECT_TRUE(ParseSwitches(u"C:\\a.dat /help").help);
}

// Blanks around the whole text are trimmed, but quotes around the old path stay and enclose the
// new one. Empty arguments stay empty, so no path is put in where none was given.
TEST(ReplaceSettingsFile, KeepsQuotesAndEverySwitchAfterThePath) {
    struct Case {
        const char16_t* arguments;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"ombrixun.dat", u"C:\\App\\ombrixun.dat"},
        {u"  ombrixun.dat /SILENT /LANGFORCE:german ",
         u"C:\\App\\ombrixun.dat /SILENT /LANGFORCE:german"},
        {u"\"my app\\ombrixun.dat\" /NR", u"\"C:\\App\\ombrixun.dat\" /NR"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        EXPECT_EQ(ReplaceSettingsFile(c.arguments, u"C:\\App\\ombrixun.dat"), c.result);
    }
}

// Joining is plain text work: ".." is not resolved, and a slash is not turned into a backslash. A
// path with a leading separator takes just the root of the current folder, which is D: for D:\Work
// and \\server\share for a network folder. The drive letter is compared without regard to case, so
// c:x.dat joins C:\App.
TEST(AnchoredPath, RelativePathsGetTheCurrentFolderAndKeepTheirText) {
    struct Case {
        const char16_t* path;
        const char16_t* current;
        // Empty when the path cannot be anchored from the text alone, as with no current folder or
        // another drive's relative path.
        std::optional<std::u16string> anchored;
    };
    const Case cases[] = {
        {u"ombrixun.dat", u"C:\\App", u"C:\\App\\ombrixun.dat"},
        {u"..\\Other\\ombrixun.dat", u"C:\\App\\", u"C:\\App\\..\\Other\\ombrixun.dat"},
        {u"ombrixun.dat/NR", u"C:\\App", u"C:\\App\\ombrixun.dat/NR"}, // the flag stays
        {u"\\App\\ombrixun.dat", u"D:\\Work", u"D:\\App\\ombrixun.dat"},
        {u"/SILENT", u"C:\\", u"C:/SILENT"},
        {u"\\x.dat", u"\\\\server\\share\\dir", u"\\\\server\\share\\x.dat"},
        {u"x.dat", u"\\\\server\\share\\dir", u"\\\\server\\share\\dir\\x.dat"},
        {u"c:x.dat", u"C:\\App", u"C:\\App\\x.dat"},
        {u"D:x.dat", u"C:\\App", std::nullopt}, // only the system knows D:'s current folder
        {u"C:\\App\\ombrixun.dat", u"D:\\Work", u"C:\\App\\ombrixun.dat"},
        {u"C:/App/ombrixun.dat", u"D:\\Work", u"C:/App/ombrixun.dat"},
        {u"\\\\server\\share\\x.dat", u"C:\\App", u"\\\\server\\share\\x.dat"},
        {u"x.dat", u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        EXPECT_EQ(AnchoredPath(c.path, c.current), c.anchored);
    }
}

TEST(ParseSwitches, ElevatedLaunchEndsThePathAndIsTakenOffAgain) {
    const auto s = ParseSwitches(u"C:\\App\\ombrixun.dat /elevatedlaunch");
    EXPECT_EQ(s.settingsFile, u"C:\\App\\ombrixun.dat");
    EXPECT_TRUE(s.elevatedLaunch);
    EXPECT_FALSE(ParseSwitches(u"C:\\App\\ombrixun.dat /SILENT").elevatedLaunch);
    // The blank in front goes with the switch, so the end of the text and the join before /NR are
    // left without a stray blank.
    EXPECT_EQ(WithoutElevatedLaunchSwitch(u"C:\\a.dat /SILENT /ELEVATEDLAUNCH"),
              u"C:\\a.dat /SILENT");
    EXPECT_EQ(WithoutElevatedLaunchSwitch(u"C:\\a.dat /ElevatedLaunch /NR"), u"C:\\a.dat /NR");
}

// An unquoted program path may hold blanks, so the first blank cannot mark its end; the
// executable's name does, in either case and with or without .exe. The dot in C:\My.Folder does
// not end it early. Blanks around the remaining arguments are trimmed.
TEST(ReadArguments, SplitsTheProgramPathOff) {
    struct Case {
        const char16_t* commandLine;
        const char16_t* exeName;
        const char16_t* arguments;
    };
    const Case cases[] = {
        {u"\"C:\\Program Files\\App\\OmbrixUn.exe\" C:\\App\\x.dat /PP", u"OmbrixUn",
         u"C:\\App\\x.dat /PP"},
        {u"C:\\Program Files\\App\\OmbrixUn.exe  C:\\App\\x.dat ", u"OmbrixUn", u"C:\\App\\x.dat"},
        {u"C:\\My.Folder\\OmbrixUn.exe C:\\x.dat", u"OmbrixUn", u"C:\\x.dat"},
        {u"OmbrixUn C:\\App\\x.dat", u"OmbrixUn", u"C:\\App\\x.dat"},
        {u"ombrixun.EXE C:\\App\\x.dat", u"OmbrixUn", u"C:\\App\\x.dat"},
        {u"\"C:\\App\\OmbrixUn.exe\"", u"OmbrixUn", u""},
        {u"", u"OmbrixUn", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.commandLine));
        EXPECT_EQ(ReadArguments(c.commandLine, c.exeName), c.arguments);
    }
}

} // namespace
} // namespace ombrix::test
