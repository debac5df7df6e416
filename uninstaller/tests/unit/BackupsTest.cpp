/*
 * Runs the restoring of backed-up files, and the work left over for the next restart, against an
 * in-memory Windows, and checks the files, registry values, tasks and queued restart operations
 * that result. The first fixture sets up the machine during an uninstall; the second derives from
 * it and begins where that half ends, with a work folder, its list file and two scheduled tasks.
 * Locks, injected errors and backup files have to be in place before the call under test. The
 * uninstaller state is passed to successive calls, so restart work begun by one is continued or
 * closed by the next.
 */
#include "core/Backups.h"

#include "TestSupport.h"
#include "core/AfterRestart.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

constexpr char16_t kApp[] = u"C:\\Program Files\\App";
constexpr char16_t kSystem[] = u"C:\\Windows\\system32";
// Parent of the numbered work folders. A test expects number 1 unless it has put a folder of that
// number here itself.
constexpr char16_t kInUse[] = u"C:\\ProgramData\\Ombrix Setup Installer Platform\\InUseProcessing";
// Has to stay equal to exeFolder, exeName and ".exe" joined as the fixture sets them, since this
// file is what gets copied as the after-restart program.
constexpr char16_t kRunning[] = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-1\\OmbrixUn.exe";

using Texts = std::vector<std::u16string>;

// The length stops at the terminating null, which is therefore not part of the file's content.
std::vector<std::uint8_t> Bytes(const char* text) {
    return {text, text + std::char_traits<char>::length(text)};
}

// A missing file gives an empty list, so a comparison with expected lines fails as an ordinary
// mismatch.
std::vector<std::u16string> FileLines(FakeWindows& os, const std::u16string& path) {
    const auto* node = os.Find(path);
    return node == nullptr ? std::vector<std::u16string>{} : ParseTextFile(node->bytes).lines;
}

// An elevated silent uninstall of C:\Program Files\App on 64-bit Windows 7.
class Backups : public ::testing::Test {
protected:
    Backups() {
        // The uninstaller is a 32-bit process on 64-bit Windows here. The fake system and its
        // registry are told separately, and both must agree with state.platform for the
        // redirection results below to hold.
        os.wow64 = true;
        os.registry.wow64 = true;
        state.platform = {{6, 1, 2}, true, false};
        // Silent mode restores system files without asking; the test of the question turns it off.
        state.switches.autoMode = true;
        state.actualCurDir = kApp;
        auto& f = state.folders;
        f.exeFolder = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-1";
        f.exeName = u"OmbrixUn";
        f.temp = u"C:\\Users\\Ann\\AppData\\Local\\Temp";
        f.system = kSystem;
        f.wow64System = u"C:\\Windows\\SysWOW64";
        f.windows = u"C:\\Windows";
        f.fonts = u"C:\\Windows\\Fonts";
        f.commonAppData = u"C:\\ProgramData";
        state.identity.elevated = Elevated::Yes;
        // Comes back as the user of the first scheduled task, both for running it and for its
        // logon trigger.
        state.identity.processAccount = u"PC\\Admin";
        state.model.codePage = kCodePageUtf16Le;
        os.AddFolder(kApp);
        os.AddFolder(u"C:\\ProgramData");
        os.AddFolder(u"C:\\Windows\\Fonts");
        os.AddFolder(u"C:\\Windows\\SysWOW64");
        os.AddFolder(f.exeFolder);
        os.AddFile(kRunning, Bytes("MZ uninstaller"));
        // 64-bit libraries are registered through this program. It also serves as the file that a
        // *.exe deletion pattern in the system folder must spare.
        os.AddFile(std::u16string(kSystem) + u"\\regsvr32.exe", Bytes("MZ"));
    }
    // Writes the index that maps backups to their targets, one "name<TO>target" a line. It is
    // hidden and read-only, and the tests still expect it to disappear together with its folder.
    void Index(const std::u16string& folder, const std::u16string& text) {
        os.AddFolder(folder);
        os.AddTextFile(folder + u"\\ovindex.dat", text);
        (void)os.SetAttributes(folder + u"\\ovindex.dat", kAttrHidden | kAttrReadOnly);
    }
    std::string Content(const std::u16string& path) {
        const auto* node = os.Find(path);
        return node == nullptr ? "<none>" : std::string(node->bytes.begin(), node->bytes.end());
    }
    // The fake's whole contents are printed only after a failure, to show what the code left
    // behind.
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }
    FakeWindows os;
    UninstallerState state;
};

TEST_F(Backups, OverwrittenFilesComeBackAndOnesInUseAtRestart) {
    const std::u16string folder = std::u16string(kApp) + u"\\OverwriteFileBackups";
    // The second line has no marker and is skipped. The third shows that the marker's case doesn't
    // matter and that the blank after it isn't part of the path: the target is
    // "C:\Windows\Fonts\My Font.ttf".
    Index(folder, u"a.dll<TO>C:\\Windows\\a.dll\r\nno marker here\r\n"
                  u"f1.ttf<to> C:\\Windows\\Fonts\\My Font.ttf\r\n"
                  u"locked.txt<TO>C:\\Data\\locked.txt\r\n");
    os.AddFile(folder + u"\\a.dll", Bytes("old a"), kAttrReadOnly);
    os.AddFile(folder + u"\\f1.ttf", Bytes("old font"));
    os.AddFile(folder + u"\\locked.txt", Bytes("old text"));
    // Both the backup and the file it replaces are read-only, so the attribute must stop neither
    // the overwriting nor the removal of the backup.
    os.AddFile(u"C:\\Windows\\a.dll", Bytes("new a"), kAttrReadOnly);
    os.AddFolder(u"C:\\Data");
    os.AddFile(u"C:\\Data\\locked.txt", Bytes("new text"));
    os.LockFile(u"C:\\Data\\locked.txt");

    RestoreOverwrittenFiles(os.Os(), state);
    EXPECT_EQ(Content(u"C:\\Windows\\a.dll"), "old a");
    EXPECT_EQ(Content(u"C:\\Windows\\Fonts\\My Font.ttf"), "old font");
    EXPECT_EQ(os.fontsAdded, Lines({u"C:\\Windows\\Fonts\\My Font.ttf"}));
    const RegistryKey fonts{RegistryRoot::LocalMachine,
                            u"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts",
                            RegistryAccessView::View64};
    // The value name is the file name without its extension plus " (TrueType)". The data is the
    // bare file name, which Windows looks up in its Fonts folder.
    EXPECT_EQ(os.registry.Value(fonts, u"My Font (TrueType)"),
              (RegistryValue{RegistryType::String, u"My Font.ttf"}));
    // The file in use is put back at the restart, from a copy outside the program folder.
    const std::u16string copy = std::u16string(kInUse) + u"\\1\\restore1-locked.txt";
    // The number in "restore1" counts the files put off to the restart, not the index lines:
    // locked.txt stands on the fourth line and still gets 1.
    EXPECT_EQ(Content(copy), "old text");
    EXPECT_EQ(os.pendingOperations, Texts{u"replace " + copy + u" -> C:\\Data\\locked.txt"});
    // An ordinary file waiting for the restart gives 1; system files waiting for it give 2 in the
    // tests further down.
    EXPECT_EQ(state.rebootState, 1);
    EXPECT_FALSE(os.Exists(folder)); // backups, index and folder are gone now
    EXPECT_EQ(Content(u"C:\\Data\\locked.txt"), "new text");

    // Nothing to start after the restart: the folder of the copy goes at the restart, after it.
    HandleSystemFileBackups(os.Os(), state);
    // Pending operations are carried out in the order they were queued, and a folder can be
    // removed only when empty. Queued before the replace, this deletion would find the copy still
    // inside and fail.
    EXPECT_EQ(os.pendingOperations.back(), u"delete " + std::u16string(kInUse) + u"\\1");
}

TEST_F(Backups, NumberedOverwriteBackupsAndAFontAlreadyLoaded) {
    // A folder number other than zero selects a subfolder of that name, here
    // OverwriteFileBackups\3.
    state.model.misc.overwriteFolderNumber = 3;
    const std::u16string folder = std::u16string(kApp) + u"\\OverwriteFileBackups\\3";
    // The only index line has no line break at its end and must still be read.
    Index(folder, u"x.ttf<TO>C:\\Windows\\Fonts\\x.ttf");
    os.AddFile(folder + u"\\x.ttf", Bytes("x"));
    // The spelling in capitals makes the lookup of loaded fonts ignore case. The file is restored,
    // but the font isn't added a second time.
    os.loadedFonts.insert(u"C:\\WINDOWS\\FONTS\\X.TTF");
    RestoreOverwrittenFiles(os.Os(), state);
    EXPECT_EQ(Content(u"C:\\Windows\\Fonts\\x.ttf"), "x");
    EXPECT_TRUE(os.fontsAdded.empty());
    // The parent of the numbered folder goes too, not just the subfolder "3".
    EXPECT_FALSE(os.Exists(std::u16string(kApp) + u"\\OverwriteFileBackups"));
    EXPECT_TRUE(os.pendingOperations.empty());
}

TEST_F(Backups, SystemFilesAreRestoredAroundTheirRegistration) {
    const std::u16string folder = std::u16string(kApp) + u"\\SystemFileBackups";
    // gone.dll is listed but has neither a backup nor an installed file. It must cause no
    // registration at all, which the two exact counts below confirm.
    Index(folder, u"sys.dll<TO>C:\\Windows\\system32\\sys.dll\r\n"
                  u"big.dll<TO>C:\\Windows\\system32\\big.dll<64BIT>\r\n"
                  u"gone.dll<TO>C:\\Windows\\system32\\gone.dll\r\n");
    os.AddFile(folder + u"\\sys.dll", Bytes("old sys"));
    os.AddFile(folder + u"\\big.dll", Bytes("old big"));
    os.AddFile(std::u16string(kSystem) + u"\\sys.dll", Bytes("new sys"));
    os.AddFile(std::u16string(kSystem) + u"\\big.dll", Bytes("new big"));

    HandleSystemFileBackups(os.Os(), state);
    EXPECT_EQ(Content(std::u16string(kSystem) + u"\\sys.dll"), "old sys");
    EXPECT_EQ(Content(std::u16string(kSystem) + u"\\big.dll"), "old big");
    // sys.dll is unregistered while the newer version is still there and registered once the old
    // one is back, so the registration always comes from the version on disk.
    ASSERT_EQ(os.libraryCalls.size(), 2u);
    EXPECT_EQ(os.libraryCalls[0].entry, "DllUnregisterServer");
    EXPECT_EQ(os.libraryCalls[1].entry, "DllRegisterServer");
    // A 32-bit process can't load a 64-bit library, so big.dll needs a separate program to
    // register it, again once before and once after the replacement.
    ASSERT_EQ(os.launches.size(), 2u); // the 64-bit one through regsvr32, redirection off
    EXPECT_EQ(os.launches[0].arguments, u"/u /s \"C:\\Windows\\system32\\big.dll\"");
    EXPECT_EQ(os.launches[1].arguments, u"/s \"C:\\Windows\\system32\\big.dll\"");
    // Redirection has to be back on, or later accesses of this 32-bit process to system32 would
    // reach the 64-bit folder.
    EXPECT_FALSE(os.redirectionOff);
    EXPECT_FALSE(os.Exists(folder));
    EXPECT_EQ(state.rebootState, 0);
    EXPECT_FALSE(os.Exists(kInUse)); // no after-restart work
}

TEST_F(Backups, SystemFilesInUseAreReplacedAndRegisteredAfterTheRestart) {
    const std::u16string folder = std::u16string(kApp) + u"\\SystemFileBackups\\1";
    state.model.misc.systemBackupFolderNumber = 1;
    Index(folder, u"a.dll<TO>C:\\Windows\\system32\\a.dll<64BIT>\r\n"
                  u"b.dll<TO>C:\\Windows\\system32\\b.dll\r\n");
    for (const char16_t* name : {u"a.dll", u"b.dll"}) {
        os.AddFile(folder + u"\\" + name, Bytes("old"));
        os.AddFile(std::u16string(kSystem) + u"\\" + name, Bytes("new"));
        // With both targets locked neither can be replaced now, so the 64-bit and the 32-bit
        // library share one set of restart work.
        os.LockFile(std::u16string(kSystem) + u"\\" + name);
    }
    os.AddFolder(std::u16string(kInUse) + u"\\1"); // an earlier uninstall's, still pending

    HandleSystemFileBackups(os.Os(), state);
    const std::u16string work = std::u16string(kInUse) + u"\\2";
    EXPECT_EQ(state.rebootState, 2);
    // The folder holds a program that the second task runs as SYSTEM, so ordinary users must not
    // be able to change what is in it.
    EXPECT_EQ(os.Find(work)->access, FolderAccess::Administrators);
    EXPECT_EQ(os.pendingOperations,
              (Texts{u"replace " + work + u"\\restore1-a.dll -> C:\\Windows\\system32\\a.dll",
                     // redirection on for the 32-bit one: SysWOW64 as the restart sees it
                     u"replace " + work + u"\\restore2-b.dll -> C:\\Windows\\SysWOW64\\b.dll"}));
    // One list, one program copy and one pair of tasks for both.
    EXPECT_EQ(FileLines(os, work + u"\\Ombrixregisf.dat"),
              Lines({u"C:\\ProgramData", u"OmbrixUn", u"C:\\Windows\\system32\\a.dll<64BIT>",
                     u"C:\\Windows\\system32\\b.dll"}));
    // The content shows that this is a copy of the running program under another name. Since the
    // copy succeeded, the original need not be kept.
    EXPECT_EQ(Content(work + u"\\OmbrixExtraProc.exe"), "MZ uninstaller");
    EXPECT_FALSE(state.keepProgramFile);
    EXPECT_EQ(os.taskScheduler.TaskCount(), 2u);
    // Still registered while in use: unregistered, then registered again.
    EXPECT_EQ(os.launches.at(0).arguments, u"/u /s \"C:\\Windows\\system32\\a.dll\"");
    EXPECT_EQ(os.launches.at(1).arguments, u"/s \"C:\\Windows\\system32\\a.dll\"");
    EXPECT_EQ(os.libraryCalls.at(1).entry, "DllRegisterServer");
    // Nothing the restart needs is left in the program folder.
    EXPECT_FALSE(os.Exists(std::u16string(kApp) + u"\\SystemFileBackups"));
    EXPECT_EQ(Content(std::u16string(kSystem) + u"\\a.dll"), "new");

    // The task name ends in the uninstaller's exeName and the task's number, which is how the
    // after-restart program finds both tasks again.
    const FakeTask* first =
        os.taskScheduler.Find(u"\\", u"Ombrix Setup Installer Helper for OmbrixUn-1");
    const FakeTask* second =
        os.taskScheduler.Find(u"\\", u"Ombrix Setup Installer Helper for OmbrixUn-2");
    // The checks below dereference both pointers, so a missing task must end the test here.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    using P = TaskProperty;
    const auto text = [](const FakeTask* t, P p) {
        auto v = t->definition.Value(p);
        return v ? std::get<std::u16string>(*v) : std::u16string(u"<none>");
    };
    EXPECT_EQ(text(first, P::ExecPath), work + u"\\OmbrixExtraProc.exe");
    // The switch /WTS1 or /WTS2 tells the program which task started it; the rest of the two
    // command lines is the same.
    EXPECT_EQ(text(first, P::ExecArguments), u"/WTS1 /PROCUN /PROCREG:" + work);
    EXPECT_EQ(text(second, P::ExecArguments), u"/WTS2 /PROCUN /PROCREG:" + work);
    EXPECT_EQ(text(first, P::ExecWorkingDirectory), work);
    EXPECT_EQ(text(first, P::PrincipalUserId), u"PC\\Admin");
    EXPECT_EQ(text(second, P::PrincipalUserId), u"SYSTEM");
    EXPECT_EQ(text(first, P::TriggerUserId), u"PC\\Admin");
    // A logon trigger without a user fires at anyone's logon. The second task thus does the work
    // as SYSTEM even if the uninstalling account doesn't come back, and its delay gives the first
    // task 20 seconds' lead when both fire.
    EXPECT_EQ(text(second, P::TriggerUserId), u"<none>");
    EXPECT_EQ(text(second, P::TriggerDelay), u"PT0M20S");
    EXPECT_EQ(text(first, P::TriggerEndBoundary), u"2025-02-07T08:05:00");
    EXPECT_EQ(text(first, P::RestartInterval), u"PT15M");
    EXPECT_EQ(text(second, P::RestartInterval), u"PT20M");
    EXPECT_EQ(first->definition.trigger, TaskTriggerType::Logon);
    // Run level 1 is the Task Scheduler's highest, and logon type 3 is
    // TASK_LOGON_INTERACTIVE_TOKEN, the name the item text of a task uses.
    EXPECT_EQ(first->definition.Value(P::PrincipalRunLevel), TaskValue(std::int32_t{1}));
    EXPECT_EQ(first->definition.Value(P::PrincipalLogonType), TaskValue(std::int32_t{3}));
    EXPECT_EQ(first->registration, (TaskRegistration{{}, {}, {}, 3}));
}

TEST_F(Backups, ASystemFileIsNeverLeftMissingOrUnregistered) {
    const std::u16string folder = std::u16string(kApp) + u"\\SystemFileBackups";
    const std::u16string stuck = std::u16string(kSystem) + u"\\stuck.dll";
    const std::u16string uncopied = std::u16string(kSystem) + u"\\uncopied.dll";
    Index(folder, u"stuck.dll<TO>C:\\Windows\\system32\\stuck.dll\r\n"
                  u"uncopied.dll<TO>C:\\Windows\\system32\\uncopied.dll\r\n");
    for (const std::u16string& target : {stuck, uncopied}) {
        os.AddFile(folder + u"\\" + std::u16string(target.substr(target.rfind(u'\\') + 1)),
                   Bytes("old"));
        os.AddFile(target, Bytes("new"));
    }
    // Unlike a lock, this error doesn't mean that the file is in use, so the replacement is given
    // up instead of being put off to the restart.
    os.FailPath(FakeWindows::Call::DeleteFile, stuck, 1392); // the file is corrupt
    // The error is tied to the target path, so copying the same backup into the work folder still
    // succeeds.
    os.FailPath(FakeWindows::Call::CopyFile, uncopied, 112); // the disk is full

    HandleSystemFileBackups(os.Os(), state);
    // Not deletable: the installed version stays, registered again.
    EXPECT_EQ(Content(stuck), "new");
    // Two libraries would normally make four calls. The registration of uncopied.dll is missing,
    // because the file doesn't exist again until the restart.
    ASSERT_EQ(os.libraryCalls.size(), 3u);
    EXPECT_EQ(os.libraryCalls[1].library, stuck);
    EXPECT_EQ(os.libraryCalls[1].entry, "DllRegisterServer");
    // Deleted but not copied back: the old version comes at the restart, registered after it.
    const std::u16string work = std::u16string(kInUse) + u"\\1";
    EXPECT_EQ(os.pendingOperations.at(0), u"replace " + work +
                                              u"\\restore1-uncopied.dll -> "
                                              u"C:\\Windows\\SysWOW64\\uncopied.dll");
    EXPECT_EQ(Content(work + u"\\restore1-uncopied.dll"), "old");
    EXPECT_EQ(FileLines(os, work + u"\\Ombrixregisf.dat").back(), uncopied);
    EXPECT_EQ(state.rebootState, 2);
}

// A work folder that cannot be made below the common application data is made below the
// temporary folder, with the same number.
TEST_F(Backups, TheWorkFolderFallsBackToTheTemporaryFolderWithItsNumber) {
    os.AddFolder(std::u16string(kInUse) + u"\\1"); // an earlier uninstall's, still pending
    // Error 5 is access denied and occurs once, so the next attempt, below the temporary folder,
    // succeeds. The number 2 was chosen from the folder already present below ProgramData and is
    // kept, although the temporary folder has no 1.
    os.Fail(FakeWindows::Call::CreatePrivateDirectory, 5, 1);
    RegisterAfterRestart(os.Os(), state, u"C:\\Windows\\system32\\a.dll", ComponentBits::Bits32);
    const std::u16string work =
        state.folders.temp + u"\\Ombrix Setup Installer Platform\\InUseProcessing\\2";
    EXPECT_EQ(state.restartWork.folder, work);
    // The first line of the list names the base folder actually used, so it has to follow the
    // fallback.
    EXPECT_EQ(FileLines(os, work + u"\\Ombrixregisf.dat").at(0), state.folders.temp);
    EXPECT_EQ(os.Find(work)->access, FolderAccess::Administrators);
}

TEST_F(Backups, FallbacksOfTheAfterRestartWork) {
    // No common application data folder to write to, no Task Scheduler, no copy of the program.
    os.Fail(FakeWindows::Call::CreateDirectory, 5, 2); // both folders below ProgramData
    os.Fail(FakeWindows::Call::CopyFile, 5);
    os.taskScheduler.Fail(TaskCall::Connect);
    os.AddFolder(state.folders.temp + u"\\Ombrix Setup Installer Platform\\InUseProcessing");
    RegisterAfterRestart(os.Os(), state, u"C:\\Windows\\system32\\a.dll", ComponentBits::Bits32);
    const std::u16string work =
        state.folders.temp + u"\\Ombrix Setup Installer Platform" + u"\\InUseProcessing\\1";
    EXPECT_EQ(state.restartWork.folder, work);
    EXPECT_EQ(FileLines(os, work + u"\\Ombrixregisf.dat").at(0), state.folders.temp);
    EXPECT_TRUE(state.keepProgramFile); // the running program is the after-restart program
    // Without the Task Scheduler, the current user's RunOnce key starts the work at the next
    // logon.
    const RegistryKey runOnce{RegistryRoot::CurrentUser,
                              u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE"};
    // There is no /WTS switch, as no task does the starting. The folder contains blanks and isn't
    // quoted, so /PROCREG: has to come last and takes the rest of the line.
    EXPECT_EQ(os.registry.Value(runOnce, u"OmbrixRegModOmbrixUn"),
              (RegistryValue{RegistryType::String,
                             u"\"" + std::u16string(kRunning) + u"\" /PROCUN /PROCREG:" + work}));

    // Windows XP has no Task Scheduler 2.0 either.
    FakeWindows xp;
    UninstallerState old = state;
    // The copied state still names the work folder made on the other fake. Clearing it makes the
    // call set up new work on this one.
    old.restartWork = {};
    old.platform.version = {5, 1, 2};
    xp.AddFolder(u"C:\\ProgramData");
    RegisterAfterRestart(xp.Os(), old, u"C:\\Windows\\system32\\a.dll", ComponentBits::Bits32);
    // Nothing makes the scheduler of this fake fail, so it is the Windows version alone that leads
    // to the RunOnce entry.
    EXPECT_EQ(xp.taskScheduler.TaskCount(), 0u);
    EXPECT_TRUE(xp.registry.Value(runOnce, u"OmbrixRegModOmbrixUn").has_value());
}

TEST_F(Backups, DiscardedSystemBackupsAndTheQuestion) {
    state.switches.autoMode = false;
    state.model.misc.systemBackupFolderNumber = 1;
    const std::u16string folder = std::u16string(kApp) + u"\\SystemFileBackups\\1";
    Index(folder, u"a.dll<TO>C:\\Windows\\system32\\a.dll");
    os.AddFile(folder + u"\\a.dll", Bytes("old"), kAttrReadOnly);
    os.AddFile(std::u16string(kApp) + u"\\SystemFileBackups\\stray.txt", Bytes("x"));
    // Answers the question with no: the backups are then thrown away, including the read-only one
    // and the stray file beside the numbered folder.
    os.restoreAnswers = {false};
    HandleSystemFileBackups(os.Os(), state);
    EXPECT_EQ(os.systemFileWindows.size(), 1u);
    EXPECT_FALSE(os.Exists(std::u16string(kApp) + u"\\SystemFileBackups"));
    EXPECT_FALSE(os.Exists(std::u16string(kSystem) + u"\\a.dll"));

    // "SYS" shows the question even without backups; silent "/NS" keeps the old files out.
    state.model.misc.uninstDiag = u"sys";
    // The lower-case "sys" counts as well. No backup folder is left at this point, and the
    // question is still shown.
    HandleSystemFileBackups(os.Os(), state);
    EXPECT_EQ(os.systemFileWindows.size(), 2u);
    state.switches.autoMode = true;
    // Silent mode alone would restore the file. With this switch it is discarded unasked, so the
    // number of windows stays at 2.
    state.switches.noRestore = true;
    Index(folder, u"a.dll<TO>C:\\Windows\\system32\\a.dll");
    os.AddFile(folder + u"\\a.dll", Bytes("old"));
    HandleSystemFileBackups(os.Os(), state);
    EXPECT_EQ(os.systemFileWindows.size(), 2u);
    EXPECT_FALSE(os.Exists(std::u16string(kSystem) + u"\\a.dll"));
}

// The after-restart program in its work folder, started by task "-1" after the restart.
class AfterRestart : public Backups {
protected:
    AfterRestart() {
        work = std::u16string(kInUse) + u"\\1";
        program = work + u"\\OmbrixExtraProc.exe";
        os.AddFolder(work);
        os.AddFile(program, Bytes("MZ"));
        os.moduleFileName = program;
        // Lists the program itself as its only running instance; a second entry with the same path
        // makes it stand back.
        os.processes = {{40, program, 1}};
        state.folders.exeFolder = work;
        // The program now runs under the copy's name. The name used in the tasks and the RunOnce
        // entry must therefore come from the second line of the list, OmbrixUn.
        state.folders.exeName = u"OmbrixExtraProc";
        os.AddFolder(u"C:\\x");
        os.AddFile(u"C:\\x\\old.txt", Bytes("x"));
        os.AddFile(u"C:\\x\\a.dll", Bytes("x"));
        // After base folder and name comes one job a line. a.dll has no marker and is registered
        // in-process, b.dll is skipped for <NOREG>, and c.dll goes through regsvr32 for <64BIT>.
        // DELETE: works with or without a blank after it and takes wildcards; the empty last line
        // is ignored.
        os.AddTextFile(work + u"\\Ombrixregisf.dat",
                       u"C:\\ProgramData\r\nOmbrixUn\r\nC:\\x\\a.dll\r\n"
                       u"C:\\x\\b.dll<NOREG><64BIT>\r\nDELETE: C:\\x\\old.txt\r\n"
                       u"C:\\x\\c.dll<YESREG><64BIT>\r\nDELETE:C:\\x\\*.tmp\r\n"
                       u"DELETE:C:\\Windows\\system32\\*.exe\r\n\r\n");
        os.AddFile(u"C:\\x\\a.tmp", Bytes("x"));
        os.AddFile(u"C:\\x\\b.tmp", Bytes("x"));
        for (int task : {1, 2}) {
            os.taskScheduler.AddTask(u"\\", u"Ombrix Setup Installer Helper for OmbrixUn-" +
                                                ToDecimal(task));
        }
    }
    // The code under test ends the process, which the fake turns into an exception carrying the
    // exit code. A result of -1 means that it returned without ending, so a check for 0 covers
    // both.
    int Run(const std::u16string& arguments) {
        state.arguments = arguments;
        try {
            ProcessAfterRestart(os.Os(), state);
        } catch (const FakeExit& exit) {
            return static_cast<int>(exit.code);
        }
        return -1;
    }
    std::u16string work;
    std::u16string program;
};

TEST_F(AfterRestart, RegistersTheListThenCleansUpAndDeletesBothTasks) {
    EXPECT_EQ(Run(u"/WTS1 /PROCUN /PROCREG:" + work), 0);
    ASSERT_EQ(os.libraryCalls.size(), 1u);
    EXPECT_EQ(os.libraryCalls[0].library, u"C:\\x\\a.dll");
    EXPECT_EQ(os.libraryCalls[0].entry, "DllRegisterServer");
    ASSERT_EQ(os.launches.size(), 1u); // c.dll; b.dll is not registered
    EXPECT_EQ(os.launches[0].arguments, u"/s \"C:\\x\\c.dll\"");
    EXPECT_FALSE(os.Exists(u"C:\\x\\old.txt"));
    EXPECT_FALSE(os.Exists(u"C:\\x\\a.tmp"));
    EXPECT_FALSE(os.Exists(u"C:\\x\\b.tmp"));
    // regsvr32.exe matches the listed pattern C:\Windows\system32\*.exe, so its survival shows
    // that the pattern was refused.
    EXPECT_TRUE(os.Exists(std::u16string(kSystem) + u"\\regsvr32.exe")); // no pattern in there
    EXPECT_FALSE(os.Exists(work + u"\\Ombrixregisf.dat"));
    // The running program can't delete its own file, so the removal is queued for a restart. The
    // order goes from the file outwards, because each folder must be empty when its turn comes.
    EXPECT_EQ(os.pendingOperations,
              (Texts{u"delete " + program, u"delete " + work, u"delete " + std::u16string(kInUse),
                     u"delete C:\\ProgramData\\Ombrix Setup Installer Platform"}));
    // The other task is deleted first and the one that started this run last: started with /WTS1,
    // it deletes -2 and then -1.
    EXPECT_EQ(
        os.taskScheduler.calls,
        (std::vector<std::string>{"Delete \\ | Ombrix Setup Installer Helper for OmbrixUn-2",
                                  "Delete \\ | Ombrix Setup Installer Helper for OmbrixUn-1"}));
}

TEST_F(AfterRestart, LeavesOtherWorkAndRetriesATaskDeletionWithStopping) {
    os.AddFolder(std::u16string(kInUse) + u"\\2"); // another uninstall's work
    // The code is sharing violation 32 (hexadecimal 20) as an HRESULT, and it occurs once. The
    // task is then stopped and its deletion tried again.
    os.taskScheduler.Fail(TaskCall::DeleteTask, 0x80070020, 1);
    EXPECT_EQ(Run(u"/WTS2 /PROCUN /PROCREG:" + work), 0);
    // Folder 2 still holds other work, so the two parent folders are not queued for deletion as
    // they are in the test above.
    EXPECT_EQ(os.pendingOperations, (Texts{u"delete " + program, u"delete " + work}));
    EXPECT_EQ(os.taskScheduler.TaskCount(), 0u);
    EXPECT_EQ(os.taskScheduler.calls.at(0),
              "Stop \\ | Ombrix Setup Installer Helper for OmbrixUn-1");
}

TEST_F(AfterRestart, ALogonBeforeTheRestartLeavesTheWorkForLater) {
    // The restart moves this file onto its target, so finding it here means that the old library
    // isn't in place yet and registering now would be too early.
    os.AddFile(work + u"\\restore1-a.dll", Bytes("old")); // its replace has not happened yet
    EXPECT_EQ(Run(u"/PROCUN /PROCREG:" + work), 0);
    EXPECT_TRUE(os.Exists(work + u"\\Ombrixregisf.dat"));
    EXPECT_TRUE(os.libraryCalls.empty());
    EXPECT_EQ(os.taskScheduler.TaskCount(), 2u);
    // Started by the run-once entry, which the system has used up: it is written again.
    const RegistryKey runOnce{RegistryRoot::CurrentUser,
                              u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE"};
    EXPECT_EQ(
        os.registry.Value(runOnce, u"OmbrixRegModOmbrixUn"),
        (RegistryValue{RegistryType::String, u"\"" + program + u"\" /PROCUN /PROCREG:" + work}));
}

TEST_F(AfterRestart, ASecondRunOrNoListDoesNothing) {
    // Another process with the same program path is taken for a run already at work, so this one
    // ends with 0 and leaves list and tasks alone.
    os.processes.push_back({41, program, 1});
    EXPECT_EQ(Run(u"/WTS2 /PROCUN /PROCREG:" + work), 0);
    EXPECT_TRUE(os.Exists(work + u"\\Ombrixregisf.dat"));
    // With the other process gone, the next two runs can stop only for want of a list: one gets no
    // folder, the other a folder without one.
    os.processes.pop_back();
    EXPECT_EQ(Run(u"/WTS2 /PROCUN /PROCREG:"), 0);
    EXPECT_EQ(Run(u"/WTS2 /PROCUN /PROCREG:C:\\Elsewhere"), 0);
    EXPECT_TRUE(os.libraryCalls.empty());
    EXPECT_EQ(os.taskScheduler.TaskCount(), 2u);
}

TEST(AfterRestartTask, ItemTextOfTheSecondTask) {
    // The account passed in is PC\Ann, yet the text says UserId:SYSTEM and has no user for the
    // trigger: the second task doesn't use it. Lines are separated by CR LF, with none after the
    // last.
    EXPECT_EQ(AfterRestartTaskLines(AfterRestartTask::Second, u"Un", u"C:\\W\\P.exe", u"C:\\W",
                                    u"PC\\Ann"),
              u"TaskName:Ombrix Setup Installer Helper for Un-2\r\n"
              u"TaskDesc:This is used by the Ombrix Setup installer platform to process in-use "
              u"system files after reboot. The task is typically run once and then deleted.\r\n"
              u"TaskFolder:\\\r\nTaskAuthor:Ombrix Setup Installer Platform\r\n"
              u"ActionEXE:C:\\W\\P.exe\r\nActionEXEArgs:/WTS2 /PROCUN /PROCREG:C:\\W\r\n"
              u"ExecutionTimeLimit:PT5M\r\nBlockHardTerminate:False\r\nNoBatteryStart:False\r\n"
              u"StartWhenAvailable:False\r\nMultipleInstances:2\r\n"
              u"LogonType:TASK_LOGON_INTERACTIVE_TOKEN\r\nUserId:SYSTEM\r\nHidden:False\r\n"
              u"RunElevated:True\r\nRunElevatedCreateAnyway:False\r\nRestartCount:2\r\n"
              u"RestartInterval:PT20M\r\nTriggerType:TASK_TRIGGER_LOGON\r\n"
              u"TriggerDelay:PT0M20S\r\nTriggerStopTime:NOW+7TNOW\r\n"
              u"DeleteExpiredTaskAfter:PT30M");
}

} // namespace
} // namespace ombrix::test
