/*
 * Runs the closing of programs that hold files of the application against a fake Windows. Each
 * fixture test adjusts the fake and the uninstaller state first, then calls Close, then reads the
 * outcome together with what the fake recorded: waits, terminated ids, registered files and
 * privilege changes. Listed processes are matched with the file list, offered to the Restart
 * Manager where the mode and Windows version allow it, and terminated if they are still there. The
 * fake keeps its records between calls, so a test that closes twice has to clear or allow for the
 * first run's.
 */
#include "core/ConflictingProcesses.h"

#include "TestSupport.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

constexpr char16_t kApp[] = u"C:\\Program Files\\App\\App.exe";
constexpr char16_t kHelper[] = u"C:\\Program Files\\App\\Helper.exe";
constexpr char16_t kLibrary[] = u"C:\\Program Files\\App\\core.dll";
// Has to lie in the temp folder set by the fixture's constructor, because the log is looked up in
// the fake by this path.
constexpr char16_t kLog[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\ombrixuninproclog.dat";

// Holds the fake system, the uninstaller state and the flag for a program started without waiting.
// Tests change these members before Close, and a new fixture object for each test keeps the
// changes apart.
class ConflictingProcessesTest : public ::testing::Test {
protected:
    // Process 40 runs from a file in the list and is the one conflict; 4 and 41 run from elsewhere
    // and must be left alone. Version 6.1 has the Restart Manager, which the test with 5.2 goes
    // without.
    ConflictingProcessesTest() {
        state.platform.version = {6, 1, 2};
        state.folders.temp = u"C:\\Users\\Ann\\AppData\\Local\\Temp";
        state.folders.system = u"C:\\Windows\\system32";
        state.model.fileList = {kApp, kLibrary, u"C:\\Program Files\\App\\readme.txt"};
        fake.processes = {{4, u"C:\\Windows\\system32\\services.exe", 0},
                          {40, kApp, 1},
                          {41, u"C:\\Other\\Other.exe", 1}};
    }
    // The flag is passed as a member because closing resets it, and a test can then see that it
    // went from true to false.
    ConflictingProcessesOutcome Close() {
        return CloseConflictingProcesses(fake.Os(), state, startedWithoutWait);
    }
    bool Running(std::uint32_t id) const {
        return std::any_of(fake.processes.begin(), fake.processes.end(),
                           [id](const RunningProcess& p) { return p.id == id; });
    }
    // A log that does not exist gives an empty list, so a comparison fails with readable lines
    // instead of reading through a null pointer.
    std::vector<std::u16string> LogLines() const {
        const auto* file = fake.Find(kLog);
        return file == nullptr ? std::vector<std::u16string>{} : ParseTextFile(file->bytes).lines;
    }

    FakeWindows fake;
    UninstallerState state;
    bool startedWithoutWait = false;
};

TEST_F(ConflictingProcessesTest, ModeZeroListsShutsDownAndTerminatesNothingAndWritesNoLog) {
    state.model.misc.processCloseMode = 0;
    // With logging switched on, the missing log at the end is owed to mode zero and not to a
    // switch left off.
    state.switches.log = true;
    fake.Fail(FakeWindows::Call::ListProcesses, 5); // would show if it were asked
    const auto outcome = Close();
    EXPECT_FALSE(outcome.listed);
    EXPECT_TRUE(Running(40));
    EXPECT_EQ(fake.restartManager.sessionsStarted, 0);
    EXPECT_TRUE(fake.privilegeChanges.empty());
    EXPECT_TRUE(fake.waits.empty());
    EXPECT_FALSE(fake.Exists(kLog));
}

TEST_F(ConflictingProcessesTest,
       ModeOneHandsEveryFileToTheRestartManagerWhichShutsTheProgramDown) {
    // The mode is not set here, so this run depends on the default in the model.
    const auto outcome = Close();
    EXPECT_TRUE(outcome.listed);
    EXPECT_EQ(outcome.conflicting, (std::vector<std::uint32_t>{40}));
    EXPECT_EQ(
        fake.restartManager.registeredFiles,
        (std::vector<std::u16string>{kApp, kLibrary, u"C:\\Program Files\\App\\readme.txt"}));
    EXPECT_EQ(outcome.finding, RestartManagerFinding::Conflicting);
    EXPECT_EQ(outcome.shutdown, RestartManagerShutdown::Done);
    EXPECT_FALSE(Running(40));
    EXPECT_TRUE(Running(41));
    EXPECT_EQ(outcome.terminated, 0u); // nothing left to terminate
    // The way through a Restart Manager shutdown waits 6000, while the way that terminates the
    // program itself waits 3000, as in the mode two test.
    EXPECT_EQ(fake.waits, (std::vector<std::uint32_t>{6000}));
    EXPECT_FALSE(fake.restartManager.SessionOpen());
    EXPECT_FALSE(state.closingProcesses);
    // The debug privilege only for the time of each listing and the termination.
    ASSERT_FALSE(fake.privilegeChanges.empty());
    // The last change must be a disable, or the privilege would stay on after closing.
    EXPECT_EQ(fake.privilegeChanges.back().second, PrivilegeChange::Disable);
}

// App.exe is held back from registration while the library and the text file go in. The Restart
// Manager therefore finds no conflict and shuts nothing down, and process 40 is left to be
// terminated by its id.
TEST_F(ConflictingProcessesTest, ModeTwoLeavesProgramFilesToTheTermination) {
    state.model.misc.processCloseMode = 2;
    const auto outcome = Close();
    EXPECT_EQ(fake.restartManager.registeredFiles,
              (std::vector<std::u16string>{kLibrary, u"C:\\Program Files\\App\\readme.txt"}));
    EXPECT_EQ(outcome.finding, RestartManagerFinding::None);
    EXPECT_FALSE(outcome.shutdown.has_value());
    EXPECT_EQ(fake.terminatedIds, (std::vector<std::uint32_t>{40}));
    EXPECT_EQ(fake.waits, (std::vector<std::uint32_t>{3000}));
}

TEST_F(ConflictingProcessesTest, FilesGoToTheRestartManagerInBatchesOfAThousand) {
    state.model.fileList.clear();
    for (int i = 0; i < 1500; ++i) {
        state.model.fileList.push_back(u"C:\\Program Files\\App\\f" + ToDecimal(i) + u".txt");
    }
    EXPECT_EQ(Close().batchesRegistered, 2u);
    // 1500 files make one full batch of 1000 and a second with the remaining 500.
    EXPECT_EQ(fake.restartManager.registeredBatches, (std::vector<std::size_t>{1000, 500}));
}

TEST_F(ConflictingProcessesTest, AFailedRegistrationEndsTheSessionButNotTheTermination) {
    // This takes App.exe off the list as well, so process 40 is no conflict in this test.
    state.model.fileList.clear();
    for (int i = 0; i < 1500; ++i) {
        state.model.fileList.push_back(u"C:\\Program Files\\App\\f" + ToDecimal(i) + u".exe");
    }
    // Its file is the last of the 1500 and belongs to the batch that is never registered, so its
    // termination shows that matching goes through the whole list and not just the registered
    // part.
    fake.processes.push_back({50, u"C:\\Program Files\\App\\f1499.exe", 1});
    fake.restartManager.failRegistrationNumber = 1;
    (void)Close();
    // The failure in the first batch stops the second from being sent, and the Restart Manager is
    // not asked for its list.
    EXPECT_EQ(fake.restartManager.registeredBatches, (std::vector<std::size_t>{1000}));
    EXPECT_EQ(fake.restartManager.listCalls, 0);
    EXPECT_FALSE(fake.restartManager.SessionOpen());
    EXPECT_EQ(fake.terminatedIds, (std::vector<std::uint32_t>{50}));
}

TEST_F(ConflictingProcessesTest, AProgramStartedWithoutWaitingGetsFourSecondsFirst) {
    std::vector<bool> busy;
    // The hook runs inside each wait, the one moment when the test can see closingProcesses while
    // closing is under way.
    fake.onWait = [&](std::uint32_t) {
        busy.push_back(state.closingProcesses);
    };
    startedWithoutWait = true;
    (void)Close();
    EXPECT_EQ(fake.waits, (std::vector<std::uint32_t>{4000, 6000}));
    EXPECT_EQ(busy, (std::vector<bool>{true, true})); // the question window cannot close
    EXPECT_FALSE(startedWithoutWait);
    EXPECT_FALSE(state.closingProcesses);

    // Without a shutdown by the Restart Manager the wait comes before the termination.
    fake.waits.clear();
    // The first run shut process 40 down, so it has to be put back for a second conflict. The flag
    // below is set again for the same reason: the first run cleared it.
    fake.processes.push_back({40, kApp, 1});
    fake.restartManager.rebootReasons = 2; // in another session: only a restart helps
    startedWithoutWait = true;
    const auto outcome = Close();
    EXPECT_EQ(outcome.finding, RestartManagerFinding::RestartNeeded);
    EXPECT_EQ(fake.restartManager.shutdowns, 1); // the first run's only
    EXPECT_EQ(fake.terminatedIds, (std::vector<std::uint32_t>{40}));
    // The 4000 still comes first, but 3000 replaces 6000 because the program was terminated and
    // not shut down.
    EXPECT_EQ(fake.waits, (std::vector<std::uint32_t>{4000, 3000}));
}

TEST_F(ConflictingProcessesTest, OnlyTheSameProgramIsTerminatedAndAFailureSkipsTheWait) {
    state.model.misc.processCloseMode = 2;
    // Before the second listing the program has ended and its id went to another program.
    fake.processes.push_back({42, kHelper, 1});
    state.model.fileList.push_back(kHelper);
    startedWithoutWait = true;
    // The 4000 wait falls between the two listings. Swapping the processes here makes id 40 stand
    // for another program by the time of the second one, so the path has to be compared again and
    // not the id alone.
    fake.onWait = [&](std::uint32_t) {
        std::erase_if(fake.processes, [](const RunningProcess& p) { return p.id == 40; });
        fake.processes.push_back({40, u"C:\\Other\\New.exe", 1});
    };
    fake.Fail(FakeWindows::Call::TerminateProcessById, 5);
    const auto outcome = Close();
    // Shows the first listing: 40 is still reported although its program has changed since.
    EXPECT_EQ(outcome.conflicting, (std::vector<std::uint32_t>{40, 42}));
    EXPECT_EQ(outcome.terminated, 0u);
    EXPECT_TRUE(Running(40));
    EXPECT_TRUE(Running(42));                                  // termination refused
    EXPECT_EQ(fake.waits, (std::vector<std::uint32_t>{4000})); // not all ended: no wait after
}

TEST_F(ConflictingProcessesTest, LogListsTheProcessesTheConflictsAndTheRestartManager) {
    state.model.misc.uninstDiag = u"proclog";
    (void)Close();
    // Expected order is the whole process list, a blank line, the conflicts, another blank line
    // and then the two Restart Manager results. The lower-case "proclog" is enough to turn the log
    // on.
    EXPECT_EQ(LogLines(), Lines({u"C:\\Windows\\system32\\services.exe    ProcID:4",
                                 u"C:\\Program Files\\App\\App.exe    ProcID:40",
                                 u"C:\\Other\\Other.exe    ProcID:41", u"",
                                 u"CONFLICTING PROCESS:C:\\Program Files\\App\\App.exe", u"",
                                 u"RestartManagerCheckConflicting return val: 1",
                                 u"RestartManagerShutdownConflicting return val: 1"}));
    const auto* log = fake.Find(kLog);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->bytes[0], 0xFF); // UTF-16 little-endian with its mark
    EXPECT_EQ(log->bytes[1], 0xFE);

    // Without /LOG or PROCLOG nothing is written.
    (void)fake.DeleteFile(kLog);
    // The log has just been deleted, so finding none after the second run means that none was
    // written again.
    state.model.misc.uninstDiag.clear();
    (void)Close();
    EXPECT_FALSE(fake.Exists(kLog));
}

TEST_F(ConflictingProcessesTest, OlderWindowsHasNoRestartManagerAndBareNamesMatchOn64BitXp) {
    state.platform.version = {5, 2, 2};
    state.platform.is64BitWindows = true;
    state.folders.wow64System = u"C:\\Windows\\SysWOW64";
    // These entries carry no folder, so App.exe can be matched with the listed path by file name
    // alone. Setup.exe has a listed file of the same name too and is still left out, since that
    // name is shared by many programs.
    fake.processes = {{40, u"App.exe", 0}, {43, u"Setup.exe", 0}};
    state.model.fileList = {kApp, u"C:\\Program Files\\App\\Setup.exe"};
    const auto outcome = Close();
    EXPECT_EQ(fake.restartManager.sessionsStarted, 0);
    EXPECT_EQ(outcome.conflicting, (std::vector<std::uint32_t>{40})); // not the shared setup
    EXPECT_EQ(fake.terminatedIds, (std::vector<std::uint32_t>{40}));
}

// Mode 0 sends the system folder to SysWOW64 and mode 1 keeps it; a <32BIT> or <64BIT> marker
// overrides the mode and is cut off. The folder has to match as a whole name, so system32x stays.
// Wildcards, <YESREG> entries and flag lines name no single program file and give no path.
TEST(ProgramPathOfEntry, SystemFolderMarkersAndSkippedEntries) {
    UninstallerState state;
    state.platform.is64BitWindows = true;
    state.folders.system = u"C:\\Windows\\system32";
    state.folders.wow64System = u"C:\\Windows\\SysWOW64";
    struct Case {
        const char16_t* entry;
        std::int16_t bitMode;
        std::optional<std::u16string> path;
    };
    const Case cases[] = {
        {u"C:\\Windows\\system32\\a.dll", 0, u"C:\\Windows\\SysWOW64\\a.dll"},
        {u"C:\\Windows\\system32\\a.dll", 1, u"C:\\Windows\\system32\\a.dll"},
        {u"C:\\Windows\\system32\\a.dll<32BIT>", 1, u"C:\\Windows\\SysWOW64\\a.dll"},
        {u"C:\\Windows\\system32\\a.dll<64BIT>", 0, u"C:\\Windows\\system32\\a.dll"},
        {u"C:\\App\\a.exe<64bit>", 0, u"C:\\App\\a.exe"},
        {u"C:\\Windows\\system32x\\a.dll", 0, u"C:\\Windows\\system32x\\a.dll"},
        {u"C:\\App\\*.*<RECURSIVE>", 0, std::nullopt},
        {u"C:\\App\\a.dll<YESREG>", 0, std::nullopt},
        {u"--SetupCreatedFoldersFlag--", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.entry));
        state.model.program.bitMode = c.bitMode;
        EXPECT_EQ(ProgramPathOfEntry(state, c.entry), c.path);
    }
    // On 32-bit Windows the marker is still removed, but there is no second system folder to go
    // to.
    state.platform.is64BitWindows = false;
    EXPECT_EQ(ProgramPathOfEntry(state, u"C:\\Windows\\system32\\a.dll<32BIT>"),
              u"C:\\Windows\\system32\\a.dll");
}

TEST(RebootReasonText, NamesEachReason) {
    EXPECT_EQ(RebootReasonText(1), u"Permission Denied/Insufficient user rights.");
    EXPECT_EQ(RebootReasonText(16), u"The current process (self) must be shutdown.");
    // 3 is the values 1 and 2 together: the number is matched as a whole, and a combination gives
    // an empty text.
    EXPECT_EQ(RebootReasonText(3), u"");
}

} // namespace
} // namespace ombrix::test
