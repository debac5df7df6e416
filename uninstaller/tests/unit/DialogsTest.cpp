/*
 * Checks the uninstaller's dialogs and the helpers behind them without showing a window or running
 * the engine. A test scripts the presses and answers in the fake Windows, calls the dialog with
 * the fixture's state, then reads back the windows, notices, launches and restarts that the fake
 * recorded. Those records pile up over the calls of one test, so tests that call repeatedly either
 * clear them or count on the earlier entries. Ending the process shows up as a thrown FakeExit,
 * which is why closing a window is tested through a catch. Expected texts come either from the
 * loaded language table by message number or as literal English.
 */
#include "TestSupport.h"
#include "core/TextFile.h"
#include "ui/LanguageSupport.h"
#include "ui/OpenAddressAtEnd.h"
#include "ui/SysBackupFiles.h"
#include "ui/UninstQuestion.h"
#include "ui/UninstallComplete.h"
#include "ui/UninstallRemainingFiles.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

constexpr char16_t kTemp[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp";
constexpr char16_t kBrowser[] = u"C:\\Program Files\\Browser\\browser.exe";

// The state the engine hands the dialogs: a parsed "My App 2.0" in a language of the table.
class DialogsTest : public ::testing::Test {
protected:
    // The members, the state with its program name included, are initialised before this body
    // runs, so the language is loaded into a finished state.
    DialogsTest() { Speak(u"ENGLISH"); }

    // Returns void because a fatal gtest assertion leaves its function with a plain return, which
    // a constructor cannot host. A failed load therefore ends only this call and the test itself
    // still runs on. The language is replaced as a whole before loading, so a second call in one
    // test keeps nothing of the first.
    void Speak(std::u16string_view name) {
        state.language = CurrentLanguage();
        const auto table = ParseTextFile(TranslationResource()).lines;
        ASSERT_TRUE(LoadLanguage(state.language, name, table, 0x0409,
                                 [](const std::u16string&) { return true; }));
    }
    const std::u16string& Message(int n) const { return state.language.messages.Message(n); }

    // Runs the completion window with these presses; the exit code, or -1 when it returned.
    int Complete(int rebootState, std::initializer_list<FakeWindows::CompletionAction> actions) {
        // Each call replaces the scripted presses and builds a new window over the same fake and
        // state. Show ends the process by throwing FakeExit, so -1 cannot be mistaken for the exit
        // code 0 that the tests expect.
        fake.completionActions = actions;
        try {
            UninstallComplete(fake.Os(), state, rebootState).Show();
        } catch (const FakeExit& exit) {
            return static_cast<int>(exit.code);
        }
        return -1;
    }

    FakeWindows fake;
    // The version carries its leading space, so name and version join to "My App 2.0", while the
    // titles expected below use the name alone. The expected fonts and look are stated for this
    // platform version with ClearType on.
    UninstallerState state = [] {
        UninstallerState s;
        s.model.program.name = u"My App";
        s.model.program.version = u" 2.0";
        s.platform.version = {6, 1, 2};
        s.platform.clearType = true;
        s.folders.temp = kTemp;
        return s;
    }();
};

TEST_F(DialogsTest, SystemFilesWindowAsksInteractivelyAndSilentModeRestoresUnlessNS) {
    // One answer for each interactive call: the first gives true, the second false. The two silent
    // calls further down have no scripted answer left and must decide from the switches alone.
    fake.restoreAnswers = {true, false};
    EXPECT_TRUE(AskRestoreSystemFiles(fake.Os(), state));
    EXPECT_FALSE(AskRestoreSystemFiles(fake.Os(), state));
    ASSERT_EQ(fake.systemFileWindows.size(), 2u);
    const SystemFilesWindowModel& window = fake.systemFileWindows[0];
    EXPECT_EQ(window.title, u"My App Uninstall");
    EXPECT_EQ(window.explanation, Message(9));
    EXPECT_EQ(window.question, u"Do you want to restore the old system files? If you are unsure, "
                               u"choose No.");
    EXPECT_EQ(window.restoreText, u"Yes");
    EXPECT_EQ(window.noRestoreText, u"No");
    EXPECT_EQ(window.labelFont.size, 10);
    EXPECT_EQ(window.buttonFont.size, 10);
    EXPECT_EQ(window.buttonFont.face, u"Segoe UI"); // not an emphasised control

    state.switches.autoMode = true;
    EXPECT_TRUE(AskRestoreSystemFiles(fake.Os(), state));
    // Automatic mode stays on from the step before, so this switch alone turns the silent result
    // from true to false.
    state.switches.noRestore = true;
    EXPECT_FALSE(AskRestoreSystemFiles(fake.Os(), state));
    EXPECT_EQ(fake.systemFileWindows.size(), 2u); // silent: no window
}

TEST_F(DialogsTest, RemainingFilesAreDeletedOnlyAfterYesAndYesAgain) {
    using Action = FakeWindows::RemainingFilesAction;
    // The entry of three spaces must leave no line in the list: three paths go in and two lines
    // are expected.
    const std::vector<std::u16string> paths{u"C:\\App\\notes.txt", u"   ", u"C:\\App\\Data"};
    struct Case {
        Action press;
        // Empty means that no notice may appear at all, so the loop below scripts no answer and
        // expects zero notices instead of one.
        std::optional<int> confirmation; // the answer to the "are you sure" notice
        bool removeFiles;
    };
    const Case cases[] = {
        {Action::Yes, kResultYes, true},
        {Action::Yes, kResultNo, false},
        {Action::No, std::nullopt, false},
        {Action::CloseBox, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.press));
        // Notices and answers are cleared so that each case counts only its own. The
        // remaining-files windows are left to pile up, and entry 0, examined after the loop,
        // belongs to the first case.
        fake.notices.clear();
        fake.remainingFilesActions = {c.press};
        fake.noticeAnswers.clear();
        if (c.confirmation) {
            fake.noticeAnswers.push_back(*c.confirmation);
        }
        EXPECT_EQ(AskRemoveRemainingFiles(fake.Os(), state, paths), c.removeFiles);
        EXPECT_EQ(fake.notices.size(), c.confirmation ? 1u : 0u);
    }
    const RemainingFilesWindowModel& window = fake.remainingFileWindows.at(0);
    EXPECT_EQ(window.title, u"My App Uninstall");
    EXPECT_EQ(window.heading, Message(12));
    EXPECT_EQ(window.list, u"C:\\App\\notes.txt\r\nC:\\App\\Data\r\n");
    EXPECT_EQ(window.question, u"Do you want to delete these files?");
    EXPECT_EQ(window.yesText, u"Yes");
    EXPECT_EQ(window.noText, u"No");
    EXPECT_EQ(window.labelFont.size, 10);
    EXPECT_EQ(window.buttonFont.size, 11);

    // The confirmation: Yes/No with No right-most (cmdBtn1), Yes left of it.
    fake.remainingFilesActions = {Action::Yes};
    // Yes is pressed in the window but the notice gets no scripted answer. The result must still
    // be false: without an explicit Yes to the notice nothing may be deleted.
    fake.noticeAnswers = {};
    EXPECT_FALSE(AskRemoveRemainingFiles(fake.Os(), state, paths));
    const NoticeModel& sure = fake.notices.back();
    EXPECT_EQ(sure.text, u"Are you sure that you want to delete these files?  They cannot be "
                         u"restored once they have been deleted.");
    EXPECT_EQ(sure.title, u"My App Uninstall");
    EXPECT_EQ(sure.buttons[0].text, u"No");
    EXPECT_EQ(sure.buttons[0].result, kResultNo);
    EXPECT_EQ(sure.buttons[1].text, u"Yes");
    EXPECT_FALSE(sure.buttons[2].visible);
    EXPECT_EQ(sure.defaultButton, 1);
    EXPECT_EQ(sure.picture, NoticePicture::Question);
}

TEST_F(DialogsTest, RemainingFilesListStopsAfterThePathThatPassesTheLimit) {
    const std::u16string path(999, u'x'); // 1001 characters with its line break
    std::vector<std::u16string> paths(2000, path);
    paths.push_back(u"C:\\last.txt");
    // 1998 * 1001 = 1,999,998 is still within the limit, and one more line makes 2,000,999. The
    // length is judged after a line is added, so the line that passes the limit stays whole, while
    // the 2000th path and last.txt are dropped.
    const std::u16string list = RemainingFilesList(paths, SampleLines::No);
    // 1998 lines stay within 2,000,000 characters, the 1999th passes it and is the last.
    const std::size_t lines = 1999;
    // A cut list may be longer than the limit: to the 1999 full lines come a line break of two
    // characters and the note.
    EXPECT_EQ(list.size(), lines * 1001 + 2 + std::u16string(kRemainingListMoreNote).size());
    EXPECT_EQ(list.substr(lines * 1001), u"\r\n" + std::u16string(kRemainingListMoreNote));
    EXPECT_EQ(list.find(u"last"), std::u16string::npos);

    // Exactly at the limit nothing is cut.
    std::vector<std::u16string> exact(1997, path);
    // 1997 lines take 1,998,997 characters, which leaves 1003: 1001 times "y" and the line break.
    // The sum is exactly 2,000,000, so a list that equals the limit must not count as passing it.
    exact.push_back(std::u16string(2000000 - 1997 * 1001 - 2, u'y'));
    const std::u16string full = RemainingFilesList(exact, SampleLines::No);
    EXPECT_EQ(full.size(), kRemainingListLimit);
    EXPECT_EQ(full.find(u"<IMPORTANT"), std::u16string::npos);
}

TEST_F(DialogsTest, RemDiagnosticShowsThirtySampleLinesFirstEvenWithoutFiles) {
    // The diagnostic word stands second and in lower case, so it has to be found inside a longer
    // value.
    state.model.misc.uninstDiag = u"sys rem";
    (void)AskRemoveRemainingFiles(fake.Os(), state, {u""});
    const std::u16string& list = fake.remainingFileWindows.at(0).list;
    const std::u16string line = std::u16string(kRemainingListSample) + u"\r\n";
    // The only path passed in is empty and adds nothing, so the size is that of the thirty sample
    // lines exactly.
    EXPECT_EQ(list.size(), 30 * line.size());
    EXPECT_EQ(list.substr(0, line.size()), line);
    EXPECT_EQ(list.substr(29 * line.size()), line);
}

TEST_F(DialogsTest, CompletionWindowTextsButtonsAndFontsByRebootState) {
    struct Case {
        const char16_t* language;
        int rebootState;
        bool offerRestart;
        // 0 stands for no message: the restart text must then be empty. Other values are numbers
        // in the language table.
        int rebootMessage;
        RestartButtonWidth width;
        bool labelEmphasised;
        bool rebootEmphasised;
    };
    // The emphasis moves with the reboot state: on neither text for 0, on the label for 1, on the
    // restart text for 2. The German row repeats state 2 and differs only in the width of the
    // restart button.
    const Case cases[] = {
        {u"ENGLISH", 0, false, 0, RestartButtonWidth::Narrow, false, false},
        {u"ENGLISH", 1, true, 23, RestartButtonWidth::Narrow, true, false},
        {u"ENGLISH", 2, true, 24, RestartButtonWidth::Narrow, false, true},
        {u"GERMAN", 2, true, 24, RestartButtonWidth::Wide, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ToUtf8(c.language) << " " << c.rebootState);
        // Message reads the language loaded last, so the expected texts below follow the language
        // of the case.
        Speak(c.language);
        const CompletionWindowModel window = BuildCompletionWindow(state, c.rebootState);
        EXPECT_EQ(window.title, FormatMessageText(Message(5), u"My App"));
        EXPECT_EQ(window.label, FormatMessageText(Message(6), u"My App"));
        EXPECT_EQ(window.okText, Message(7));
        EXPECT_EQ(window.offerRestart, c.offerRestart);
        EXPECT_EQ(window.rebootText, c.rebootMessage == 0 ? u"" : Message(c.rebootMessage));
        EXPECT_EQ(window.restartText, c.offerRestart ? Message(25) : u"");
        EXPECT_EQ(window.restartWidth, c.width);
        // Emphasis is judged by the face alone; the sizes are checked separately and stay the same
        // in every case.
        const auto semibold = [](const FontChoice& f) {
            return f.face == u"Segoe UI Semibold";
        };
        EXPECT_EQ(semibold(window.labelFont), c.labelEmphasised);
        EXPECT_EQ(semibold(window.rebootFont), c.rebootEmphasised);
        EXPECT_TRUE(semibold(window.buttonFont));
        EXPECT_EQ(window.labelFont.size, 10);
        EXPECT_EQ(window.buttonFont.size, 11);
    }
    // The last case left German loaded, and the literal texts below are English.
    Speak(u"ENGLISH");
    const CompletionWindowModel state2 = BuildCompletionWindow(state, 2);
    EXPECT_EQ(state2.title, u"My App Uninstalled");
    EXPECT_EQ(state2.rebootText, u"The computer must be restarted to complete uninstallation.");
    EXPECT_EQ(state2.restartText, u"Restart Now");
    // The platform is unchanged, so the switch to the classic look comes from this diagnostic
    // value alone.
    state.model.misc.uninstDiag = u"FONTXP";
    EXPECT_EQ(BuildCompletionWindow(state, 0).look, WindowLook::Classic);
}

TEST_F(DialogsTest, OkOpensTheAddressInTheDefaultBrowserAndEnds) {
    using Action = FakeWindows::CompletionAction;
    // The quotes in the address tell the two ways of opening apart: a browser gets them as %22
    // inside a quoted argument, while the shell gets the address unchanged as the program to open.
    state.model.misc.openUrlUninstall = u"https://example.test/bye?a=\"1\"";
    fake.executables[u".HTML"] = kBrowser;
    // The close box counts as OK here: same exit code, same single launch.
    for (Action press : {Action::Ok, Action::CloseBox}) {
        fake.launches.clear();
        EXPECT_EQ(Complete(2, {press}), 0);
        ASSERT_EQ(fake.launches.size(), 1u);
        EXPECT_EQ(fake.launches[0].program, kBrowser);
        EXPECT_EQ(fake.launches[0].arguments, u"\"https://example.test/bye?a=%221%22\"");
        EXPECT_EQ(fake.launches[0].verb, LaunchVerb::CreateProcess);
        EXPECT_EQ(fake.launches[0].wait, WaitMode::NoWait);
    }
    EXPECT_TRUE(fake.questionHidden);
    EXPECT_EQ(fake.restarts, 0); // OK never restarts, even when a restart is required
    // The probe page was there for the question and is gone again.
    EXPECT_EQ(fake.executableQueries.back(), std::u16string(kTemp) + u"\\ombrixiurpa.html");
    EXPECT_FALSE(fake.Exists(fake.executableQueries.back()));

    // No browser for pages: the shell opens the address itself.
    fake.executables.clear();
    fake.launches.clear();
    EXPECT_EQ(Complete(0, {Action::Ok}), 0);
    ASSERT_EQ(fake.launches.size(), 1u);
    EXPECT_EQ(fake.launches[0].program, state.model.misc.openUrlUninstall);
    EXPECT_EQ(fake.launches[0].verb, LaunchVerb::Open);
}

TEST_F(DialogsTest, NothingOpensOfflineWithoutAnAddressOrWhenClosedOtherwise) {
    using Action = FakeWindows::CompletionAction;
    fake.executables[u".HTML"] = kBrowser;
    state.model.misc.openUrlUninstall = u"https://example.test/bye";
    // Three reasons to open nothing follow, each with the other conditions met: first the computer
    // is offline, then the window is closed in another way, and last the address is empty.
    fake.internetState = {false, 0x20};
    EXPECT_EQ(Complete(0, {Action::Ok}), 0);
    fake.internetState = {true, 0x02};
    EXPECT_EQ(Complete(0, {Action::OtherClose}), 0);
    // An address that lost its <RANDOM> draw is empty by now.
    state.model.misc.openUrlUninstall.clear();
    EXPECT_EQ(Complete(0, {Action::Ok}), 0);
    EXPECT_TRUE(fake.launches.empty());
    // The browser is not even looked up in these cases, so the conditions are tested before the
    // probe page comes into play.
    EXPECT_TRUE(fake.executableQueries.empty());
}

TEST_F(DialogsTest, OnlineTestAsksTheNetworkWhenNoConnectionIsNamed) {
    struct Case {
        InternetState internet;
        // The flags of the network that is alive, or empty when none is.
        std::optional<std::uint32_t> network;
        bool online;
    };
    // The connection flags are tried first and the network is the fallback. In 0x22 the offline
    // bit 0x20 stands beside the LAN bit 0x02 and must win over both that bit and the live network
    // 0x1. With 0x40 the connected answer alone is not enough, because no named connection backs
    // it and no network is alive.
    const Case cases[] = {
        {{true, 0x02}, std::nullopt, true},   // LAN
        {{true, 0x01}, std::nullopt, true},   // modem
        {{true, 0x04}, std::nullopt, true},   // proxy
        {{true, 0x22}, 0x1, false},           // offline mode wins
        {{false, 0x00}, 0x1, true},           // no connection named: the network is alive
        {{false, 0x10}, 0x2, true},           // WAN
        {{false, 0x00}, 0x4, true},           // AOL
        {{false, 0x00}, 0x8, false},          // a flag that is no connection
        {{false, 0x00}, std::nullopt, false}, // nothing alive
        {{true, 0x40}, std::nullopt, false},  // connected, but by nothing named
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.internet.connected << " " << c.internet.flags);
        fake.internetState = c.internet;
        fake.networkAlive = c.network;
        EXPECT_EQ(ComputerIsOnline(fake.Os()), c.online);
    }
}

TEST_F(DialogsTest, RestartNeedsTheShutdownPrivilegeAndOpensNoAddress) {
    using Action = FakeWindows::CompletionAction;
    fake.executables[u".HTML"] = kBrowser;
    state.model.misc.openUrlUninstall = u"https://example.test/bye";
    // The account holds the privilege at first, so this run covers the whole path: the privilege
    // is enabled, one restart is requested and the process ends with 0.
    EXPECT_EQ(Complete(2, {Action::Restart}), 0);
    EXPECT_EQ(fake.restarts, 1);
    ASSERT_EQ(fake.privilegeChanges.size(), 1u);
    EXPECT_EQ(fake.privilegeChanges[0].first, u"SeShutdownPrivilege");
    EXPECT_EQ(fake.privilegeChanges[0].second, PrivilegeChange::Enable);
    EXPECT_TRUE(fake.launches.empty());

    // An account without the privilege: no restart, and nothing said.
    fake.heldPrivileges.clear();
    EXPECT_EQ(Complete(1, {Action::Restart}), 0);
    EXPECT_EQ(fake.restarts, 1);
    EXPECT_TRUE(fake.notices.empty());
    EXPECT_TRUE(fake.boxes.empty());
}

// Stands in for the engine where a question window needs steps to be built. The steps do no work,
// and ProgramFileMustStay answers false, which fits the expectation below that the program's own
// file is queued for deletion.
class NoSteps : public UninstallSteps {
public:
    void CheckPlatformAndRights(UninstallerState&) override {}
    bool PatchOrderAllows(UninstallerState&) override { return true; }
    void RunUninstall(UninstallerState&, QuestionWindowControl*) override {}
    void RunAfterRestartProcessing(UninstallerState&) override {}
    bool ProgramFileMustStay(const UninstallerState&) override { return false; }
};

TEST_F(DialogsTest, QuestionWindowRefusesItsCloseBoxOnlyWhileProgramsAreBeingClosed) {
    // Folder and name are kept apart, without a closing backslash and without the extension; the
    // expected path joins them as folder, backslash, name and ".exe".
    state.folders.exeFolder = u"C:\\Program Files\\App";
    state.folders.exeName = u"OmbrixUn";
    NoSteps steps;
    UninstQuestion question(fake.Os(), state, steps);
    state.closingProcesses = true;
    EXPECT_EQ(question.OnClose(CloseReason::CloseBox), CloseAnswer::Refuse);
    EXPECT_TRUE(fake.pendingDeletes.empty());
    // Windows shutting down closes it all the same; so does the close box once they are closed.
    for (CloseReason reason : {CloseReason::Other, CloseReason::CloseBox}) {
        fake.pendingDeletes.clear();
        // True for Other and false for CloseBox. The first round shows that another close reason
        // gets through while programs are being closed, the second that the close box works again
        // afterwards.
        state.closingProcesses = reason == CloseReason::Other;
        try {
            (void)question.OnClose(reason);
            // OnClose must end by throwing, so coming back from it is the failure.
            ADD_FAILURE() << "the program goes on";
        } catch (const FakeExit& exit) {
            EXPECT_EQ(exit.code, 0u);
        }
        EXPECT_EQ(fake.pendingDeletes, Lines({u"C:\\Program Files\\App\\OmbrixUn.exe"}));
    }
}

// An argument has to survive the Windows command-line rules. A space is kept by the surrounding
// quotes, and an inner quote becomes %22 because it would end the argument and let "--flag" become
// one of its own. A closing backslash is doubled because it would otherwise escape the final
// quote; the backslash before "share" stays single.
TEST(AddressArgument, StaysOneArgument) {
    EXPECT_EQ(AddressArgument(u"https://x.test/a b"), u"\"https://x.test/a b\"");
    EXPECT_EQ(AddressArgument(u"https://x.test/\" --flag \""),
              u"\"https://x.test/%22 --flag %22\"");
    EXPECT_EQ(AddressArgument(u"file://server\\share\\"), u"\"file://server\\share\\\\\"");
}

} // namespace
} // namespace ombrix::test
