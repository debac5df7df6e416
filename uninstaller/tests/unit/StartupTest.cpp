#include "TestSupport.h"
#include "core/DefinitionFile.h"
#include "core/ProductUrl.h"
#include "core/UserMessages.h"
#include "core/WellKnownFolders.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

constexpr char16_t kDefinition[] = u"C:\\Program Files\\App\\ombrixun.dat";
constexpr char16_t kProgram[] = u"C:\\Program Files\\App\\OmbrixUn.exe";
constexpr char16_t kTemp[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp";

class Startup : public ::testing::Test {
protected:
    Startup() {
        os.resources[20] = TranslationResource();
        WriteDefinition(u"<PROGRAMINFO>\r\nNAME:My App\r\nVERSION:2.0\r\nADMINREQ:0\r\n"
                        u"</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\nC:\\Program Files\\App\\a.exe\r\n"
                        u"</UNINSTALLFILES>\r\n");
    }
    void WriteDefinition(const std::u16string& text) {
        os.AddTextFile(kDefinition, text);
        (void)os.SetAttributes(kDefinition, kAttrHidden | kAttrReadOnly);
    }
    int Run(const std::u16string& arguments) {
        os.commandLine = u"\"" + std::u16string(kProgram) + u"\" " + arguments;
        return RunUninstaller(os);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }
    FakeWindows os;
};

TEST_F(Startup, LauncherCopiesIntoAFreshPrivateFolderAndStartsTheCopyWithPP) {
    ASSERT_EQ(Run(u"C:\\Program Files\\App\\ombrixun.dat"), 0);
    ASSERT_EQ(os.launches.size(), 1u);
    const auto& launch = os.launches[0];
    const std::u16string folder = FolderOf(launch.program);
    EXPECT_TRUE(StartsWithNoCase(folder, std::u16string(kTemp) + u"\\OmbrixUn-"));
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
    EXPECT_TRUE(os.mutexesCreated.empty());

    // A second run gets a folder of its own.
    ASSERT_EQ(Run(u"C:\\Program Files\\App\\ombrixun.dat"), 0);
    ASSERT_EQ(os.launches.size(), 2u);
    EXPECT_NE(FolderOf(os.launches[1].program), folder);
}

TEST_F(Startup, LauncherFindsTheDefinitionFileBesideItselfAndElevatesWhenRequired) {
    WriteDefinition(u"<PROGRAMINFO>\r\nNAME:A\r\nADMINREQ:1\r\n</PROGRAMINFO>\r\n"
                    u"<UNINSTALLFILES>\r\nC:\\a\r\n</UNINSTALLFILES>\r\n");
    os.shellIsUserAnAdmin = false;
    ASSERT_EQ(Run(u"/SILENT"), 0);
    ASSERT_EQ(os.launches.size(), 1u);
    EXPECT_EQ(os.launches[0].arguments, u"C:\\Program Files\\App\\ombrixun.dat /SILENT /PP");
    EXPECT_EQ(os.launches[0].verb, LaunchVerb::RunAs);
    EXPECT_EQ(os.launches[0].wait, WaitMode::WaitForExit);
}

TEST_F(Startup, ElevationFallsBackToTheWriteTestInProgramFiles) {
    WriteDefinition(u"<PROGRAMINFO>\r\nADMINREQ:1\r\n</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n"
                    u"C:\\a\r\n</UNINSTALLFILES>\r\n");
    os.shellIsUserAnAdmin.reset();
    ASSERT_EQ(Run(kDefinition), 0);
    EXPECT_EQ(os.launches.at(0).verb, LaunchVerb::CreateProcess); // Program Files is writable
    os.launches.clear();
    os.Fail(FakeWindows::Call::WriteFileBytes, kErrorAccessDenied); // Program Files not writable
    ASSERT_EQ(Run(kDefinition), 0);
    EXPECT_EQ(os.launches.at(0).verb, LaunchVerb::RunAs);
}

TEST_F(Startup, NoCopyMeansNoStart) {
    os.Fail(FakeWindows::Call::CopyFile, kErrorAccessDenied);
    EXPECT_EQ(Run(kDefinition), 0);
    EXPECT_TRUE(os.launches.empty());
    EXPECT_TRUE(os.Below(kTemp).empty());
}

TEST_F(Startup, WorkingModeHoldsTheMutexAndShowsTheQuestion) {
    os.questionActions = {FakeWindows::QuestionAction::No};
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /PP"), 0);
    EXPECT_EQ(os.mutexesCreated, Lines({u"OMBRIXUNINSTALL"}));
    EXPECT_TRUE(os.openMutexes.empty()); // released at exit
    ASSERT_EQ(os.questions.size(), 1u);
    EXPECT_EQ(os.questions[0].title, u"My App Uninstall");
    EXPECT_EQ(os.questions[0].label,
              u"Are you sure you want to remove My App 2.0 from your computer?");
    EXPECT_EQ(os.Find(kDefinition)->attributes, kAttrHidden | kAttrReadOnly);
    EXPECT_EQ(os.pendingDeletes, Lines({kProgram}));
    EXPECT_EQ(os.waits, std::vector<std::uint32_t>{250});
}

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
    EXPECT_EQ(Run(std::u16string(kDefinition) + u" /SILENT /PP"),
              2); // start-up alone: a failed uninstall
    EXPECT_TRUE(os.questions.empty());
    EXPECT_TRUE(os.notices.empty());
    EXPECT_EQ(os.waits, std::vector<std::uint32_t>{3000});
}

TEST_F(Startup, DefinitionFileErrors) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        FakeWindows fresh;
        os.notices.clear();
        fresh.resources[20] = TranslationResource();
        if (c.content) {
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
    EXPECT_EQ(file->bytes, TranslationResource());
    EXPECT_EQ(file->bytes[0], 0xFF);
    EXPECT_EQ(file->bytes[1], 0xFE);
    EXPECT_EQ(os.questions.size(), 1u); // and the run goes on
}

TEST_F(Startup, GetSetAclWritesAnEmptyToolAndEnds) {
    ASSERT_EQ(Run(u"/GETSETACL"), 0);
    const auto* tool = os.Find(std::u16string(kTemp) + u"\\Ombrix-SetACL.exe");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->bytes.empty());
    EXPECT_TRUE(os.launches.empty());
}

TEST_F(Startup, LanguageForcedOnTheCommandLineAndLanguageErrors) {
    os.questionActions = {FakeWindows::QuestionAction::No};
    ASSERT_EQ(Run(std::u16string(kDefinition) + u" /LANGFORCE:german /PP"), 0);
    ASSERT_EQ(os.questions.size(), 1u);
    EXPECT_EQ(os.questions[0].yesText, u"Ja");
    EXPECT_EQ(os.questions[0].title, u"My App Deinstallieren");

    os.resources.erase(20);
    EXPECT_EQ(Run(std::u16string(kDefinition) + u" /PP"), 0);
    ASSERT_FALSE(os.boxes.empty());
    EXPECT_EQ(os.boxes.back().text, u"Error: No languages could be found for use.");
    EXPECT_EQ(os.boxes.back().title, u"Error");
    EXPECT_EQ(os.boxes.back().flags, kMbOk | kMbIconError);
}

TEST_F(Startup, ExtraProcCopyEndsAtOnce) {
    os.moduleFileName = u"C:\\Work\\OmbrixExtraProc.exe";
    os.commandLine = u"C:\\Work\\OmbrixExtraProc.exe /PROCUN";
    EXPECT_EQ(RunUninstaller(os), 0);
    EXPECT_TRUE(os.launches.empty() && os.notices.empty() && os.questions.empty());
}

} // namespace
} // namespace ombrix::test
