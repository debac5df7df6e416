/*
 * Drives the uninstaller's whole start-up through RunUninstaller against a fake Windows and checks
 * what it leaves behind: launches, notices, boxes, questions, pending deletes and files. The
 * switches choose the path. Without /PP the program is a launcher: it reads the definition file,
 * copies itself into a private temp folder and starts that copy with /PP, or first starts itself
 * elevated with /ELEVATEDLAUNCH. With /PP it is the working process, which takes the mutex, asks
 * its question or stays silent, and uninstalls. Runs within one test share one fake, so its
 * records add up unless the test clears them.
 */
#include "TestSupport.h"
#include "core/DefinitionFile.h"
#include "core/ProductUrl.h"
#include "core/UserMessages.h"
#include "core/WellKnownFolders.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// The definition file lies beside the program, so a run that names no file still finds it. The
// path has a space in it, and several tests pass it without quotes.
constexpr char16_t kDefinition[] = u"C:\\Program Files\\App\\ombrixun.dat";
constexpr char16_t kProgram[] = u"C:\\Program Files\\App\\OmbrixUn.exe";
constexpr char16_t kTemp[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp";

// Sets up a machine with a translation table and a valid definition. ADMINREQ:0 keeps the launcher
// away from the elevation path; tests that need elevation write their own definition. The listed
// a.exe is not created here, so a test that wants to see it deleted must add it first.
class Startup : public ::testing::Test {
protected:
    Startup() {
        os.resources[20] = TranslationResource();
        WriteDefinition(u"<PROGRAMINFO>\r\nNAME:My App\r\nVERSION:2.0\r\nADMINREQ:0\r\n"
                        u"</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\nC:\\Program Files\\App\\a.exe\r\n"
                        u"</UNINSTALLFILES>\r\n");
    }
    // Replaces the definition file and marks it hidden and read-only again, so that a test can
    // tell whether a run left the attributes as they were.
    void WriteDefinition(const std::u16string& text) {
        os.AddTextFile(kDefinition, text);
        (void)os.SetAttributes(kDefinition, kAttrHidden | kAttrReadOnly);
    }
    // Runs the program once in the same fake. The program path is quoted because it contains a
    // space; the arguments are appended as they are, so a case that needs quotes must bring its
    // own.
    int Run(const std::u16string& arguments) {
        os.commandLine = u"\"" + std::u16string(kProgram) + u"\" " + arguments;
        return RunUninstaller(os);
    }
    // Prints the state of the shared fake only after a failure. A test that builds its own
    // FakeWindows gets no dump of that one.
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }
    // GoogleTest builds a new fixture for each test, so nothing recorded here passes from one test
    // to the next.
    FakeWindows os;
};

TEST_F(Startup, LauncherCopiesIntoAFreshPrivateFolderAndStartsTheCopyWithPP) {
    ASSERT_EQ(Run(u"C:\\Program Files\\App\\ombrixun.dat"), 0);
    ASSERT_EQ(os.launches.size(), 1u);
    const auto& launch = os.launches[0];
    const std::u16string folder = FolderOf(launch.program);
    EXPECT_TRUE(StartsWithNoCase(folder, std::u16string(kTemp) + u"\\OmbrixUn-"));
    // The folder name adds one backslash, the 9 characters of "OmbrixUn-" and a 16-character part
    // that differs from run to run.
    EXPECT_EQ(folder.size(), std::u16string(kTemp).size() + 1 + 9 + 16);
    EXPECT_TRUE(EndsWithNoCase(launch.program, u"\\OmbrixUn.exe"));
    EXPECT_TRUE(os.Exists(launch.program));
    EXPECT_EQ(launch.arguments, u"C:\\Program Files\\App\\ombrixun.dat /PP");
    EXPECT_EQ(launch.workingFolder, kTemp);
    EXPECT_EQ(launch.verb, LaunchVerb::CreateProcess);
    EXPECT_EQ(launch.wait, WaitMode::NoWait);
    EXPECT_TRUE(EqualsNoCase(os.currentDirectory, kTemp));
    EXPECT_FALSE(os.Exists(std::u16string(kTemp) + u"\\OmbrixUn.exe")); // no fixed path
    EXPECT_TRUE(os.notices.empty());
    // The mutex belongs to the working process; a launcher that took it could get in the way of
    // the copy it starts.
    EXPECT_TRUE(os.mutexesCreated.empty());

    // A second run gets a folder of its own.
    ASSERT_EQ(Run(u"C:\\Program Files\\App\\ombrixun.dat"), 0);
    // The count is 2 because the first launch is still in the list.
    ASSERT_EQ(os.launches.size(), 2u);
    EXPECT_NE(FolderOf(os.launches[1].program), folder);
}

TEST_F(Startup, LauncherMakesTheDefinitionPathFullBeforeTheCopyRunsInTemp) {
    // The copy's working folder is TempFolder: a relative path would make it read this one.
    os.AddTextFile(std::u16string(kTemp) + u"\\ombrixun.dat",
                   u"<PROGRAMINFO>\r\nNAME:Planted\r\n</PROGRAMINFO>\r\n");
    // Pairs what the user typed with what the copy must receive. Only the path is rewritten: other
    // switches keep their order, given quotes stay, dot segments are not folded, and /PP goes
    // last. A path that starts with a backslash takes just the drive from the current directory.
    struct Case {
        const char16_t* arguments;
        const char16_t* copyArguments;
    };
    const Case cases[] = {
        {u"ombrixun.dat", u"C:\\Program Files\\App\\ombrixun.dat /PP"},
        {u"ombrixun.dat /SILENT /NR", u"C:\\Program Files\\App\\ombrixun.dat /SILENT /NR /PP"},
        {u"\"..\\App\\.\\ombrixun.dat\" /NR",
         u"\"C:\\Program Files\\App\\..\\App\\.\\ombrixun.dat\" /NR /PP"},
        {u"\\Program Files\\App\\ombrixun.dat", u"C:\\Program Files\\App\\ombrixun.dat /PP"},
        {u"C:\\Program Files\\App\\ombrixun.dat", u"C:\\Program Files\\App\\ombrixun.dat /PP"},
        // Nothing named: the file beside the program, full already.
        {u"/SILENT", u"C:\\Program Files\\App\\ombrixun.dat /SILENT /PP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        os.launches.clear();
        // The launcher changes the current directory to the temp folder, so it has to be set back
        // for each case. Otherwise the second relative name would be resolved against Temp and
        // meet the planted file.
        os.currentDirectory = u"C:\\Program Files\\App";
        ASSERT_EQ(Run(c.arguments), 0);
        ASSERT_EQ(os.launches.size(), 1u);
        EXPECT_EQ(os.launches[0].arguments, c.copyArguments);
        EXPECT_TRUE(os.notices.empty()); // the launcher read the real file too
    }
    // Nothing has changed the attributes of the file planted in Temp.
    EXPECT_EQ(os.Find(std::u16string(kTemp) + u"\\ombrixun.dat")->attributes, kAttrArchive);
}

TEST_F(Startup, CopyFolderKeepsTheUsersOtherProgramsOutWhenTheLauncherIsElevated) {
    struct Case {
        WindowsVersion version;
        std::optional<bool> shellAdmin;
        FolderAccess access;
    };
    // The restricted folder needs both a version with elevation and a definite yes to the
    // administrator question. An unknown answer counts as no here, and the 5.1 row stays with User
    // even for an administrator.
    const Case cases[] = {
        {{6, 1, 2}, true, FolderAccess::Administrators},
        {{6, 1, 2}, false, FolderAccess::User},
        {{6, 1, 2}, std::nullopt, FolderAccess::User},
        {{5, 1, 2}, true, FolderAccess::User}, // no elevation, no separate rights to guard
    };
    for (const auto& c : cases) {
        // Only the launch list is emptied. Copies from earlier cases stay on the fake disk, which
        // does no harm because each run makes a new folder.
        os.launches.clear();
        os.version = c.version;
        os.shellIsUserAnAdmin = c.shellAdmin;
        ASSERT_EQ(Run(kDefinition), 0);
        ASSERT_EQ(os.launches.size(), 1u);
        const auto* folder = os.Find(FolderOf(os.launches[0].program));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->access, c.access);
    }
}

// Follows the elevation path over three runs: the launcher without rights, the elevated process it
// starts, and the same command line when the rights still did not come.
TEST_F(Startup, ElevationStartsTheProgramItselfWhichMakesItsOwnCopy) {
    WriteDefinition(u"<PROGRAMINFO>\r\nNAME:A\r\nADMINREQ:1\r\n</PROGRAMINFO>\r\n"
                    u"<UNINSTALLFILES>\r\nC:\\a\r\n</UNINSTALLFILES>\r\n");
    os.shellIsUserAnAdmin = false;
    ASSERT_EQ(Run(u"/SILENT"), 0);
    ASSERT_EQ(os.launches.size(), 1u);
    // Taken by value, because the next run adds to the list and a reference into it might no
    // longer be valid when the command line is built from it.
    const ProcessLaunch elevated = os.launches[0];
    EXPECT_EQ(elevated.program, kProgram);
    EXPECT_EQ(elevated.arguments, u"C:\\Program Files\\App\\ombrixun.dat /SILENT /ELEVATEDLAUNCH");
    EXPECT_EQ(elevated.verb, LaunchVerb::RunAs);
    EXPECT_EQ(elevated.wait, WaitMode::WaitForExit);
    EXPECT_TRUE(os.Below(kTemp).empty()); // no copy written without elevation stays

    // The elevated process: a copy in a folder only administrators may change, started with
    // the process's own rights, waited for, and never a second elevation prompt.
    os.shellIsUserAnAdmin = true;
    // Rebuilds the command line that the elevated process would get, so the second run continues
    // exactly where the first one handed over.
    os.commandLine = u"\"" + elevated.program + u"\" " + elevated.arguments;
    ASSERT_EQ(RunUninstaller(os), 0);
    ASSERT_EQ(os.launches.size(), 2u);
    const ProcessLaunch& copy = os.launches[1];
    EXPECT_TRUE(StartsWithNoCase(copy.program, std::u16string(kTemp) + u"\\OmbrixUn-"));
    EXPECT_EQ(os.Find(FolderOf(copy.program))->access, FolderAccess::Administrators);
    // /ELEVATEDLAUNCH has done its work and is not passed on; /PP takes its place. The elevated
    // process waits for the copy, so the first launcher, which waits for the elevated process,
    // lasts until the work is done.
    EXPECT_EQ(copy.arguments, u"C:\\Program Files\\App\\ombrixun.dat /SILENT /PP");
    EXPECT_EQ(copy.verb, LaunchVerb::CreateProcess);
    EXPECT_EQ(copy.wait, WaitMode::WaitForExit);

    // Still not elevated after the prompt: no second prompt; the copy runs with what it has.
    os.shellIsUserAnAdmin = false;
    // The command line still carries /ELEVATEDLAUNCH. That switch is what stops an endless chain
    // of prompts when the administrator answer stays no.
    ASSERT_EQ(RunUninstaller(os), 0);
    ASSERT_EQ(os.launches.size(), 3u);
    EXPECT_EQ(os.launches[2].verb, LaunchVerb::CreateProcess);
    EXPECT_EQ(os.Find(FolderOf(os.launches[2].program))->access, FolderAccess::User);
}

TEST_F(Startup, ElevationFallsBackToTheWriteTestInProgramFiles) {
    WriteDefinition(u"<PROGRAMINFO>\r\nADMINREQ:1\r\n</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n"
                    u"C:\\a\r\n</UNINSTALLFILES>\r\n");
    // With no answer to the administrator question, the launcher tries to write in Program Files
    // and takes success as having the rights. The two runs differ only in whether that write
    // fails.
    os.shellIsUserAnAdmin.reset();
    ASSERT_EQ(Run(kDefinition), 0);
    EXPECT_EQ(os.launches.at(0).verb, LaunchVerb::CreateProcess); // Program Files is writable
    os.launches.clear();
    os.Fail(FakeWindows::Call::WriteFileBytes, kErrorAccessDenied); // Program Files not writable
    ASSERT_EQ(Run(kDefinition), 0);
    EXPECT_EQ(os.launches.at(0).verb, LaunchVerb::RunAs);
}

// A failed copy must not lead to starting the program from some other place. The half-made temp
// folder is removed as well, and the exit code is still 0, so a caller cannot tell this from
// success by the code.
TEST_F(Startup, NoCopyMeansNoStart) {
    os.Fail(FakeWindows::Call::CopyFile, kErrorAccessDenied);
    EXPECT_EQ(Run(kDefinition), 0);
    EXPECT_TRUE(os.launches.empty());
    EXPECT_TRUE(os.Below(kTemp).empty());
}

// Starts the working process directly with /PP and answers No, so everything checked here happens
// without any file being uninstalled.
TEST_F(Startup, WorkingModeHoldsTheMutexAndShowsTheQuestion) {
    os.questionActions = {FakeWindows::QuestionAction::No};
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /PP"), 0);
    EXPECT_EQ(os.mutexesCreated, Lines({u"OMBRIXUNINSTALL"}));
    EXPECT_TRUE(os.openMutexes.empty()); // released at exit
    ASSERT_EQ(os.questions.size(), 1u);
    EXPECT_EQ(os.questions[0].title, u"My App Uninstall");
    EXPECT_EQ(os.questions[0].label,
              u"Are you sure you want to remove My App 2.0 from your computer?");
    // Declining must leave the definition file with the attributes the fixture gave it, ready for
    // a later uninstall.
    EXPECT_EQ(os.Find(kDefinition)->attributes, kAttrHidden | kAttrReadOnly);
    // Only the program file is registered here. Its folder is the application's own, not a private
    // copy folder, and must stay.
    EXPECT_EQ(os.pendingDeletes, Lines({kProgram}));
    EXPECT_EQ(os.waits, std::vector<std::uint32_t>{250});
}

// Running from a private copy folder registers two deletions, even when the question is closed
// instead of answered. The file comes before the folder because Windows removes a folder at
// restart only if it is empty by then.
TEST_F(Startup, WorkingCopyRemovesItsOwnFolderAtRestart) {
    const std::u16string copy =
        std::u16string(kTemp) + u"\\OmbrixUn-0011223344556677\\OmbrixUn.exe";
    os.AddFile(copy, {'M', 'Z'});
    os.moduleFileName = copy;
    os.questionActions = {FakeWindows::QuestionAction::CloseBox};
    os.commandLine = u"\"" + copy + u"\" " + kDefinition + u" /PP";
    ASSERT_EQ(RunUninstaller(os), 0);
    EXPECT_EQ(os.pendingDeletes, Lines({copy.c_str(), FolderOf(copy).c_str()}));
}

TEST_F(Startup, SilentModeStartsTheUninstallWithoutQuestion) {
    os.AddFile(u"C:\\Program Files\\App\\a.exe", {'M', 'Z'});
    EXPECT_EQ(Run(std::u16string(kDefinition) + u" /SILENT /PP"), 0);
    EXPECT_TRUE(os.questions.empty());
    EXPECT_TRUE(os.notices.empty());
    // The silent run makes this single wait, where the declined question above makes one of 250.
    EXPECT_EQ(os.waits, std::vector<std::uint32_t>{3000});
    EXPECT_FALSE(os.Exists(u"C:\\Program Files\\App\\a.exe"));
    // The definition file goes too, although the fixture marked it hidden and read-only.
    EXPECT_FALSE(os.Exists(kDefinition));
}

TEST_F(Startup, DefinitionFileErrors) {
    // One broken definition per row. A missing file is passed over in silence under /SILENT, while
    // a file that exists but lacks its sections or entries is reported even then. The arguments
    // begin with a space because they are joined straight onto the path.
    struct Case {
        const char16_t* content; // nullptr: no file at all
        const char16_t* arguments;
        const char16_t* notice; // nullptr: no notice
    };
    const Case cases[] = {
        {nullptr, u" /PP",
         u"Uninstall Error: The Uninstall file for the program you wish to uninstall could not "
         u"be found or accessed. Your program cannot be uninstalled."},
        {nullptr, u" /SILENT /PP", nullptr},
        {u"<UNINSTALLFILES>\r\nC:\\a\r\n</UNINSTALLFILES>", u" /SILENT /PP", kMissingSectionsText},
        {u"<PROGRAMINFO>\r\nNAME:A\r\n</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n</UNINSTALLFILES>",
         u" /PP", kMissingInformationText},
        // Far bigger than any definition file: not read at all, and reported even when silent.
        {u"", u" /SILENT /PP", kMissingInformationText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        // The fixture has already written a valid definition, so the missing-file rows need a
        // machine of their own. It also needs its own translation table.
        FakeWindows fresh;
        os.notices.clear();
        fresh.resources[20] = TranslationResource();
        // This branch builds the oversized file. It holds the limit plus 1 filler bytes and 12
        // leading ones, 13 over the limit, and begins like a real definition, so its opening bytes
        // alone do not give it away.
        if (c.content && *c.content == 0) {
            std::vector<std::uint8_t> huge(kDefinitionFileLimit + 1, 'A');
            huge.insert(huge.begin(),
                        {'<', 'P', 'R', 'O', 'G', 'R', 'A', 'M', 'I', 'N', 'F', 'O'});
            fresh.AddFile(kDefinition, std::move(huge));
        } else if (c.content) {
            fresh.AddTextFile(kDefinition, c.content);
        }
        fresh.commandLine = u"\"" + std::u16string(kProgram) + u"\" " + kDefinition + c.arguments;
        EXPECT_EQ(RunUninstaller(fresh), 0);
        if (c.notice) {
            ASSERT_EQ(fresh.notices.size(), 1u);
            EXPECT_EQ(fresh.notices[0].text, c.notice);
            EXPECT_EQ(fresh.notices[0].title, u"Notice");
        } else {
            EXPECT_TRUE(fresh.notices.empty());
        }
        EXPECT_TRUE(fresh.questions.empty());
    }
}

TEST_F(Startup, LauncherWithoutDefinitionFileKeepsTheInstalledProgram) {
    // Moves the program to a folder with no definition file, so the default lookup beside it fails
    // too. With no file named on the command line this brings up the module's own notice, not the
    // error about a missing file.
    os.moduleFileName = u"C:\\Other\\OmbrixUn.exe";
    os.AddFile(os.moduleFileName, {'M', 'Z'});
    os.commandLine = u"C:\\Other\\OmbrixUn.exe";
    ASSERT_EQ(RunUninstaller(os), 0);
    ASSERT_EQ(os.notices.size(), 1u);
    EXPECT_EQ(os.notices[0].text,
              u"Ombrix Setup Uninstall Module.  Do NOT delete this program as it is most likely "
              u"used by one or more programs on your computer for uninstall functionality.");
    EXPECT_EQ(os.notices[0].title, u"Ombrix Setup v10.2 Uninstall Module");
    EXPECT_TRUE(os.pendingDeletes.empty());
    EXPECT_TRUE(os.launches.empty());
    EXPECT_TRUE(os.Below(kTemp).empty()); // the copy and its folder are gone again
    EXPECT_TRUE(os.Exists(u"C:\\Other\\OmbrixUn.exe"));
}

// The text names My App, so the definition file has to be read before the help is shown. The
// start, the join after the address and the end are compared exactly, and the address is taken
// from its constant so that the two cannot drift apart.
TEST_F(Startup, HelpBox) {
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /? /PP"), 0);
    ASSERT_EQ(os.boxes.size(), 1u);
    EXPECT_EQ(os.boxes[0].title, u"Uninstaller Command-Line Help");
    EXPECT_EQ(os.boxes[0].flags, kMbOk);
    const std::u16string& text = os.boxes[0].text;
    EXPECT_TRUE(text.starts_with(u"This uninstaller was created with Ombrix Setup 10.2 ("));
    EXPECT_NE(text.find(u") and is used to uninstall My App and any related updates.\r\n\r\n"
                        u"Command-line switches:\r\n\r\n/SILENT, /QUIET, or /AUTO - "),
              std::u16string::npos);
    EXPECT_TRUE(text.ends_with(u"\r\n/LANGFORCE:languagename - Specifies a language to use for "
                               u"display if available/able (i.e. /LANGFORCE:english)"));
    EXPECT_NE(text.find(kProductUrl), std::u16string::npos);
}

TEST_F(Startup, LangDiagWritesTheTableUnchanged) {
    os.questionActions = {FakeWindows::QuestionAction::No};
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /PP /LANGDIAG"), 0);
    const auto* file = os.Find(u"C:\\Program Files\\App\\OmbrixSetup-UninstallTranslations.txt");
    ASSERT_NE(file, nullptr);
    // The resource must be written byte for byte, with the UTF-16 little-endian byte order mark FF
    // FE in front; a text conversion on the way would change it.
    EXPECT_EQ(file->bytes, TranslationResource());
    EXPECT_EQ(file->bytes[0], 0xFF);
    EXPECT_EQ(file->bytes[1], 0xFE);
    EXPECT_EQ(os.questions.size(), 1u); // and the run goes on
}

TEST_F(Startup, GetSetAclWritesAnEmptyToolAndEnds) {
    // No /PP is given, yet no copy is started: this switch ends the run before the launcher's
    // work.
    ASSERT_EQ(Run(u"/GETSETACL"), 0);
    const auto* tool = os.Find(std::u16string(kTemp) + u"\\Ombrix-SetACL.exe");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->bytes.empty());
    EXPECT_TRUE(os.launches.empty());
}

TEST_F(Startup, DiagnosticFilesAreOnlyCreatedNewNeverWrittenThroughWhatIsThere) {
    const std::u16string table = u"C:\\Program Files\\App\\OmbrixSetup-UninstallTranslations.txt";
    const std::u16string tool = std::u16string(kTemp) + u"\\Ombrix-SetACL.exe";
    const std::vector<std::uint8_t> planted = {'p', 'l', 'a', 'n', 't'};
    os.questionActions = {FakeWindows::QuestionAction::No};
    // A file already there, or a link someone made (a reparse point): left as it is.
    os.AddFile(table, planted);
    os.AddFile(tool, planted, kAttrArchive | kAttrReparsePoint);
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /PP /LANGDIAG"), 0);
    ASSERT_EQ(Run(u"/GETSETACL"), 0);
    EXPECT_EQ(os.Find(table)->bytes, planted);
    EXPECT_EQ(os.Find(tool)->bytes, planted);

    // A folder that is itself a reparse point (a junction) gets nothing.
    FakeWindows fresh;
    fresh.resources[20] = TranslationResource();
    // Stops the test if the attribute could not be set, since the checks below would then say
    // nothing about reparse points.
    ASSERT_TRUE(fresh.SetAttributes(kTemp, kAttrReparsePoint).ok());
    fresh.commandLine = u"\"" + std::u16string(kProgram) + u"\" /GETSETACL";
    ASSERT_EQ(RunUninstaller(fresh), 0);
    EXPECT_FALSE(fresh.Exists(tool));
}

TEST_F(Startup, LanguageForcedOnTheCommandLineAndLanguageErrors) {
    os.questionActions = {FakeWindows::QuestionAction::No};
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /LANGFORCE:german /PP"), 0);
    ASSERT_EQ(os.questions.size(), 1u);
    EXPECT_EQ(os.questions[0].yesText, u"Ja");
    EXPECT_EQ(os.questions[0].title, u"My App Deinstallieren");

    // Without the table there is no translated text to draw on, so the error appears in fixed
    // English, in a plain message box and not as a notice.
    os.resources.erase(20);
    EXPECT_EQ(Run(std::u16string(kDefinition) + u" /PP"), 0);
    ASSERT_FALSE(os.boxes.empty());
    EXPECT_EQ(os.boxes.back().text, u"Error: No languages could be found for use.");
    EXPECT_EQ(os.boxes.back().title, u"Error");
    EXPECT_EQ(os.boxes.back().flags, kMbOk | kMbIconError);
}

TEST_F(Startup, ExtraProcCopyEndsAtOnce) {
    // Both the module name and the /PROCUN switch are set, so the test covers the pair and does
    // not tell which of them ends the run.
    os.moduleFileName = u"C:\\Work\\OmbrixExtraProc.exe";
    os.commandLine = u"C:\\Work\\OmbrixExtraProc.exe /PROCUN";
    EXPECT_EQ(RunUninstaller(os), 0);
    EXPECT_TRUE(os.launches.empty() && os.notices.empty() && os.questions.empty());
}

} // namespace
} // namespace ombrix::test
