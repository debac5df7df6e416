/*
 * Runs whole uninstalls against a fake, in-memory Windows and checks what each leaves behind:
 * files, registry keys, launches, notices and pending deletes. Most tests put files in place with
 * AddFiles, write the definition with Define and then call Run, which reads that definition, so it
 * has to come last. Tests with a definition elsewhere set the command line and call
 * StartUninstaller, while the patch order and failure tests hand their own UninstallerState to the
 * code below that. The process exit arrives as a FakeExit exception. What the engine asks and
 * reports is read from the shared companions and os objects.
 */
#include "EngineFixture.h"
#include "core/FileEntries.h"
#include "core/PatchOrder.h"
#include "core/PathRules.h"
#include "core/RemovalEngine.h"
#include "core/TextFile.h"
#include "ui/ProgressPosition.h"

#include <algorithm>

namespace ombrix::test {
namespace {

using Flow = EngineTest;

TEST_F(Flow, CompanionsAreCalledInTheEnginesOrder) {
    Define({}, {u"C:\\App\\a.exe"});
    EXPECT_EQ(Run(), 0);
    // The whole vector is compared, so a missing, extra or repeated call fails here just as a
    // wrong order does.
    EXPECT_EQ(companions.calls, (std::vector<std::string>{"processes", "tasks", "acl", "rights",
                                                          "overwritten", "system files"}));
}

TEST_F(Flow, RemainingFilesStayOrGoAsTheSwitchesAndTheAnswerSay) {
    // One row is one uninstall. The field answer is what the companion would say if it were asked,
    // asked is whether the question must come at all, and removed is whether the remaining files
    // must be gone afterwards. Rows with answer true and asked false show that a yes nobody asked
    // for deletes nothing.
    struct Case {
        const char16_t* switches;
        const char16_t* autoKeep;
        bool answer;
        bool asked;
        bool removed;
    };
    // Silent runs ask only with /PR; interactive runs ask unless AUTOKEEPEXTRAFILES is 1. The
    // third row asks and gets a no, so the files stay although the question came.
    const Case cases[] = {
        {u"/SILENT", u"0", true, false, false},
        {u"/SILENT /PR", u"0", true, true, true},
        {u"/SILENT /PR", u"0", false, true, false},
        {u"", u"0", true, true, true},
        {u"", u"1", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.switches) + " AUTOKEEPEXTRAFILES:" + ToUtf8(c.autoKeep));
        // A run may have deleted C:\App or left user.doc in it, so each row installs again instead
        // of starting from what the previous row left.
        Reinstall();
        companions.removeRemaining = c.answer;
        AddFiles({u"C:\\App\\app.exe", u"C:\\App\\user.doc", u"C:\\App\\Logs\\today.log",
                  u"C:\\App\\Logs\\Thumbs.db"});
        Define({}, {u"C:\\App\\app.exe"},
               std::u16string(u"<MISCELLANEOUS>\r\nAUTOKEEPEXTRAFILES:") + c.autoKeep +
                   u"\r\n</MISCELLANEOUS>\r\n");
        EXPECT_EQ(Run(c.switches), 0);
        ASSERT_EQ(companions.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The list names the folder Logs ahead of the file in it. app.exe is missing because
            // it is a listed file and not a remaining one, and Thumbs.db is missing because it is
            // junk.
            EXPECT_EQ(companions.asked[0], Lines({u"C:\\App\\Logs", u"C:\\App\\Logs\\today.log",
                                                  u"C:\\App\\user.doc"}));
        }
        EXPECT_EQ(os.Exists(u"C:\\App\\user.doc"), !c.removed);
        // The program folder shares the fate of user.doc: it goes once the remaining files go, and
        // stays while they stay.
        EXPECT_EQ(os.Exists(u"C:\\App"), !c.removed);
        EXPECT_FALSE(os.Exists(u"C:\\App\\Logs\\Thumbs.db")); // junk goes without asking
    }
}

TEST_F(Flow, JunkStaysWithTheProgramFolderAndSetupFoldersAreTidied) {
    AddFiles({u"C:\\App\\app.exe", u"C:\\App\\Thumbs.db", u"C:\\App\\help.GID",
              u"C:\\Data\\MyApp\\Sub\\desktop.ini"});
    // The entries behind the flag are folders that the installation created, not files to delete.
    // C:\Data\MyApp is therefore searched for junk, which is how Sub\desktop.ini goes although no
    // entry names it.
    Define({u"REMPROGFOLDER:0"},
           {u"C:\\App\\app.exe", kSetupCreatedFoldersFlag, u"C:\\Data\\MyApp"});
    EXPECT_EQ(Run(u"/SILENT /PR"), 0);
    // With REMPROGFOLDER: 0 the program folder keeps its junk and is not asked about either.
    EXPECT_TRUE(os.Exists(u"C:\\App\\Thumbs.db"));
    EXPECT_TRUE(os.Exists(u"C:\\App\\help.GID"));
    // One question still comes. It lists the two junk files like ordinary remaining files, whereas
    // in the test above Thumbs.db is left out of the list and deleted.
    ASSERT_EQ(companions.asked.size(), 1u);
    EXPECT_EQ(companions.asked[0], Lines({u"C:\\App\\help.GID", u"C:\\App\\Thumbs.db"}));
    // Junk in a folder the installation created goes, and its emptied folder with it; the
    // folder itself stays with the remaining files that stay.
    EXPECT_FALSE(os.Exists(u"C:\\Data\\MyApp\\Sub"));
    EXPECT_TRUE(os.Exists(u"C:\\Data\\MyApp"));
}

TEST_F(Flow, RemainingFilesAreNeverSoughtInSystemFoldersOrAtADriveRoot) {
    // Each folder becomes the program folder because the definition file lies in it. They stand
    // for three kinds of place: below the Windows folder, the root of a drive, and the shared
    // Program Files folder itself.
    for (const char16_t* folder : {u"C:\\Windows\\Setup", u"C:\\", u"C:\\Program Files"}) {
        SCOPED_TRACE(ToUtf8(folder));
        Reinstall();
        // The answer is yes and the switches below include /PR, the combination that asks and
        // deletes in the test of the switches. Only the folder can hold the question back here.
        companions.removeRemaining = true;
        const std::u16string base = folder;
        const std::u16string definition = JoinPath(base, u"ombrixun.dat");
        os.AddFile(JoinPath(base, u"other.txt"), {'x'});
        os.AddTextFile(definition, u"<PROGRAMINFO>\r\nNAME:X\r\n</PROGRAMINFO>\r\n"
                                   u"<UNINSTALLFILES>\r\nC:\\Z\\z.txt\r\n</UNINSTALLFILES>\r\n");
        // Both paths are quoted because the definition in C:\Program Files has a space in its path
        // and would otherwise fall apart into two arguments.
        os.commandLine = u"\"" + std::u16string(kCopy) + u"\" \"" + definition +
                         u"\" /SILENT /PR /PP /RUNFROMUN";
        EngineSteps steps(os.Os(), companions);
        // The exit code plays no part in this test, so the exception is only caught to get control
        // back for the checks below.
        try {
            (void)StartUninstaller(os.Os(), steps);
        } catch (const FakeExit&) {
        }
        EXPECT_TRUE(companions.asked.empty());
        EXPECT_TRUE(os.Exists(JoinPath(base, u"other.txt")));
    }
}

TEST_F(Flow, PatchUninstallsUpdateThePatchListAndLeaveTheProgramFolder) {
    AddFiles({u"C:\\App\\patch.dll", u"C:\\App\\user.doc"});
    // Each line is a name, the separator and a version. The first line belongs to the patch being
    // removed, and the third goes through PATCHESINCLUDED, which spells the name in lower case.
    // "Nothing" has no line and must do no harm, so of three lines only Other Patch is left.
    os.AddTextFile(u"C:\\App\\ombrixpatch.dat",
                   u"My App/*\\ 2.0\r\nOther Patch/*\\ 1.1\r\nIncluded One/*\\ 1.0\r\n");
    // The type is written Patch here and PATCH in a later test. Both must take the patch path, so
    // its case does not matter.
    Define({u"TYPE:Patch"}, {u"C:\\App\\patch.dll"},
           u"<MISCELLANEOUS>\r\nPATCHESINCLUDED:included one, Nothing\r\n</MISCELLANEOUS>\r\n");
    EXPECT_EQ(Run(u"/SILENT /PR"), 0);
    const auto list = ReadTextFile(os, os, u"C:\\App\\ombrixpatch.dat", 1 << 20);
    // An assertion and not an expectation, since the lines below read value(), which needs a
    // successful result.
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.value().lines, Lines({u"Other Patch/*\\ 1.1"}));
    EXPECT_EQ(list.value().codePage, kCodePageUtf16Le);
    // Updating the list must not leave a temporary file of this name beside it.
    EXPECT_FALSE(os.Exists(u"C:\\App\\ombrixpatch.dat.tmp"));
    EXPECT_TRUE(os.Exists(u"C:\\App\\user.doc")); // a patch never asks about remaining files
    EXPECT_TRUE(companions.asked.empty());
}

TEST_F(Flow, PatchOrderRefusalsAndTheParentDefinitionUpdate) {
    const std::u16string parent = u"C:\\App\\ombrixun.dat";
    const std::u16string self = u"C:\\App\\Patch2\\ombrixun.dat";
    // Writes a parent whose RUNPROGRAMS block holds an empty line, the line under test and then
    // this patch's own line. What stands in front of the own line decides whether the patch may
    // go, so each case only changes that first line. The empty line must not count as an entry.
    const auto parentWith = [&](const std::u16string& first) {
        os.AddTextFile(parent,
                       u"<PROGRAMINFO>\r\nNAME:My App\r\n</PROGRAMINFO>\r\n<RUNPROGRAMS>\r\n"
                       u"\r\n" +
                           first + u"\r\nC:\\App\\OmbrixUn.exe " + self +
                           u" /AUTO\r\n</RUNPROGRAMS>\r\n");
    };
    UninstallerState state;
    state.switches.settingsFile = self;
    state.model.program.name = u"Patch Two";
    // The version carries its leading blank, so name and version put together give "Patch Two
    // 2.0", the name of the registry key used at the end of this test.
    state.model.program.version = u" 2.0";
    // The texts tell the refusals apart. 20 is followed by the patch that has to go first, 21 is
    // used when none is named, and 22 when this patch can no longer be removed at all.
    state.language.messages.Set(20, u"Remove first:");
    state.language.messages.Set(21, u"twenty-one");
    state.language.messages.Set(22, u"twenty-two");

    // Here the first line is the patch's own as well, so nothing stands before it and the removal
    // is allowed.
    parentWith(u"C:\\App\\OmbrixUn.exe " + self + u" /AUTO");
    EXPECT_TRUE(CanRemovePatchNow(os.Os(), state, parent).allowed);

    os.AddTextFile(u"C:\\App\\Patch3\\ombrixun.dat",
                   u"<PROGRAMINFO>\r\nNAME:Patch Three\r\nVERSION:3.0\r\n</PROGRAMINFO>\r\n");
    parentWith(u"C:\\App\\OmbrixUn.exe C:\\App\\Patch3\\ombrixun.dat /AUTO");
    auto answer = CanRemovePatchNow(os.Os(), state, parent);
    EXPECT_FALSE(answer.allowed);
    // The name and version come from the other patch's definition file, not from the parent's
    // line, which holds only its path. An empty line separates them from the message.
    EXPECT_EQ(PatchRefusalText(state, answer), u"Remove first:\r\n\r\nPatch Three 3.0");

    // The first line again leads to a readable definition, but with MANUALUNINSTALLSUPPORT:YES the
    // refusal falls back to the general text and does not name Patch Four.
    os.AddTextFile(u"C:\\App\\Patch4\\ombrixun.dat",
                   u"<PROGRAMINFO>\r\nNAME:Patch Four\r\nMANUALUNINSTALLSUPPORT:YES\r\n"
                   u"</PROGRAMINFO>\r\n");
    parentWith(u"C:\\App\\OmbrixUn.exe C:\\App\\Patch4\\ombrixun.dat /AUTO");
    EXPECT_EQ(PatchRefusalText(state, CanRemovePatchNow(os.Os(), state, parent)), u"twenty-one");
    // A first line that runs some other program gives no patch to name, so it ends in the same
    // general text.
    parentWith(u"notepad.exe readme.txt");
    EXPECT_EQ(PatchRefusalText(state, CanRemovePatchNow(os.Os(), state, parent)), u"twenty-one");

    // A patch that can never go any more leaves the system's list of programs.
    const std::u16string entry =
        u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Patch Two 2.0";
    // The UninstallString leads to this patch's own definition file, which ties the entry to the
    // patch.
    SetRegistryValue(RegistryRoot::CurrentUser, entry, u"UninstallString",
                     Text(u"C:\\App\\OmbrixUn.exe " + self));
    SetRegistryValue(RegistryRoot::CurrentUser, entry, u"DisplayName", Text(u"Patch Two"));
    // The file exists but has no PROGRAMINFO block, so the patch in front can never be removed
    // through it and blocks this one for good.
    os.AddTextFile(u"C:\\App\\Gone\\ombrixun.dat", u"nothing to read\r\n");
    parentWith(u"C:\\App\\OmbrixUn.exe C:\\App\\Gone\\ombrixun.dat /AUTO");
    // The check is more than a question in this case: working out the refusal also deletes the
    // registry key, as the next line confirms.
    EXPECT_EQ(PatchRefusalText(state, CanRemovePatchNow(os.Os(), state, parent)), u"twenty-two");
    EXPECT_FALSE(KeyExists(RegistryRoot::CurrentUser, entry));
}

TEST_F(Flow, APatchRemovedInOrderTakesItsLineOutOfTheParent) {
    const std::u16string parent = u"C:\\App\\Main\\ombrixun.dat";
    // The patch's own line comes first in the block, so the order allows its removal, and the line
    // for Older behind it is no obstacle. The last line names the same definition file but lies
    // outside RUNPROGRAMS, so a plain search for the path would wrongly take it out too.
    os.AddTextFile(parent, u"<PROGRAMINFO>\r\nNAME:My App\r\n</PROGRAMINFO>\r\n<RUNPROGRAMS>\r\n"
                           u"C:\\App\\OmbrixUn.exe C:\\App\\ombrixun.dat /AUTO\r\n"
                           u"C:\\App\\OmbrixUn.exe C:\\App\\Older\\ombrixun.dat /AUTO\r\n"
                           u"</RUNPROGRAMS>\r\nC:\\App\\ombrixun.dat stays outside the block\r\n");
    (void)os.SetAttributes(parent, kAttrHidden | kAttrReadOnly);
    AddFiles({u"C:\\App\\patch.dll"});
    Define({u"TYPE:PATCH"}, {u"C:\\App\\patch.dll"},
           u"<MISCELLANEOUS>\r\nADDEDAUTORUNUNINSTALLTO:" + parent + u"\r\n</MISCELLANEOUS>\r\n");
    EXPECT_EQ(Run(), 0);
    const auto lines = ReadTextFile(os, os, parent, 1 << 20);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(lines.value().lines,
              Lines({u"<PROGRAMINFO>", u"NAME:My App", u"</PROGRAMINFO>", u"<RUNPROGRAMS>",
                     u"C:\\App\\OmbrixUn.exe C:\\App\\Older\\ombrixun.dat /AUTO",
                     u"</RUNPROGRAMS>", u"C:\\App\\ombrixun.dat stays outside the block"}));
    // The parent is hidden and read-only before the run. It has to be rewritten in spite of that
    // and must have both attributes back afterwards.
    EXPECT_EQ(os.Find(parent)->attributes, kAttrHidden | kAttrReadOnly);
    // No temporary file of the rewriting may remain in the program folder.
    EXPECT_FALSE(os.Exists(u"C:\\App\\untemp.dat"));
}

TEST_F(Flow, ListedProgramsRunFromTheirFolderAndOtherUninstallsThroughThisCopy) {
    // The fake is keyed by the path in upper case, while the definition below writes it in mixed
    // case. The kind matters because a console program is started with a hidden window.
    os.executableKinds[u"C:\\TOOLS\\CLEAN UP.EXE"] = ExecutableKind::Console;
    // The first path has a blank and no quotes, so the program must be taken to end at ".exe" and
    // not at the first blank. That gives the arguments "/all files", with <NOWAIT> taken off as a
    // marker. The second line shows the quoted form.
    Define({}, {u"C:\\App\\a.exe"},
           u"<RUNPROGRAMS>\r\nC:\\Tools\\clean up.exe /all files <NOWAIT>\r\n"
           u"\"C:\\Program Files\\App\\Viewer.exe\" readme.txt\r\n"
           u"C:\\App\\OmbrixUn.exe C:\\App\\Patch\\ombrixun.dat /AUTO\r\n</RUNPROGRAMS>\r\n");
    EXPECT_EQ(Run(), 0);
    // The three launches are read by index below, so fewer must stop the test. More are accepted.
    ASSERT_GE(os.launches.size(), 3u);
    const ProcessLaunch& console = os.launches[0];
    EXPECT_EQ(console.program, u"C:\\Tools\\clean up.exe");
    EXPECT_EQ(console.arguments, u"/all files");
    EXPECT_EQ(console.workingFolder, u"C:\\Tools");
    EXPECT_EQ(console.verb, LaunchVerb::Open);
    EXPECT_EQ(console.window, WindowMode::Hidden);
    EXPECT_EQ(console.wait, WaitMode::NoWait);
    EXPECT_EQ(os.launches[1].program, u"C:\\Program Files\\App\\Viewer.exe");
    EXPECT_EQ(os.launches[1].window, WindowMode::Normal);
    // Without <NOWAIT> the engine waits for the program to end before it goes on.
    EXPECT_EQ(os.launches[1].wait, WaitMode::WaitForExit);
    // The line names C:\App\OmbrixUn.exe, but the running copy is started in its place. /PP and
    // /RUNFROMUN are added behind the line's own /AUTO.
    EXPECT_EQ(os.launches[2].program, kCopy);
    EXPECT_EQ(os.launches[2].arguments, u"C:\\App\\Patch\\ombrixun.dat /AUTO /PP /RUNFROMUN");
}

TEST_F(Flow, AFailedUninstallEndsWithCodeTwoAndSaysSoWhenInteractive) {
    // A definition file named without any folder: the program folder is unknown.
    os.currentDirectory = u"C:\\App";
    os.AddTextFile(u"C:\\App\\plain.dat", u"<PROGRAMINFO>\r\nNAME:X\r\n</PROGRAMINFO>\r\n"
                                          u"<UNINSTALLFILES>\r\nC:\\App\\a.exe\r\n"
                                          u"</UNINSTALLFILES>\r\n");
    UninstallerState state;
    state.platform.version = {6, 1, 2};
    state.switches.settingsFile = u"plain.dat";
    state.language.messages.Set(17, u"Uninstall Error: seventeen");
    // A folder already noted for later deletion before the run fails. The failing run must still
    // hand it over to the deletes after a restart, which the last check in the loop looks for.
    state.removal.folderLater = {u"C:\\App"};
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        // The engine counts as interactive when it gets a window and as silent when it gets a null
        // pointer. The methods can stay empty because only the pointer and the notices matter
        // here.
        struct Window : QuestionWindowControl {
            void ShowWorking(const std::u16string&) override {}
            void Report(const ProgressCounts&) override {}
        } window;
        os.notices.clear();
        // Every pass works on its own copy, so the caption line set by the silent pass cannot
        // satisfy the check of the interactive one.
        UninstallerState run = state;
        try {
            RemovalEngine(os.Os(), run, companions).RunUninstall(interactive ? &window : nullptr);
            // Reached only if RunUninstall comes back. It has to end through the exit call, and
            // FAIL also leaves the test at once.
            FAIL() << "the engine returned";
        } catch (const FakeExit& exit) {
            EXPECT_EQ(exit.code, 2u);
        }
        // The caption line is set in both modes; only the notice depends on there being a window.
        EXPECT_EQ(run.captionLine, u"Uninstall Error: seventeen");
        ASSERT_EQ(os.notices.size(), interactive ? 1u : 0u);
        if (interactive) {
            EXPECT_EQ(os.notices[0].text, u"Uninstall Error: seventeen");
        }
        EXPECT_NE(std::find(os.pendingDeletes.begin(), os.pendingDeletes.end(), u"C:\\App"),
                  os.pendingDeletes.end());
    }
}

TEST_F(Flow, InteractiveUninstallShowsTheCompletionWithTheRebootState) {
    AddFiles({u"C:\\App\\a.exe", u"C:\\App\\open.dat"});
    // One of the two listed files is in use. That is no failure of the uninstall: the code stays
    // 0, and the file shows up as reboot state 1 at the completion.
    os.FailPath(FakeWindows::Call::DeleteFile, u"C:\\App\\open.dat", kErrorSharingViolation);
    Define({}, {u"C:\\App\\a.exe", u"C:\\App\\open.dat"});
    EXPECT_EQ(Run(u""), 0);
    EXPECT_EQ(os.questionWorkingLabels, Lines({u"Please wait..."}));
    EXPECT_TRUE(companions.completionShown);
    // An interactive run only hands the reboot state to the completion window and does not restart
    // by itself.
    EXPECT_FALSE(companions.restarted);
    EXPECT_EQ(companions.rebootAtCompletion, 1);
    EXPECT_NE(std::find(os.waits.begin(), os.waits.end(), 2000u), os.waits.end());
}

TEST_F(Flow, DiagnosticWordsForceTheRebootStateAndSilentRestartsFollowIt) {
    struct Case {
        const char16_t* words;
        const char16_t* switches;
        bool restarts;
    };
    // In the rows that restart, the number of the /RB switch is also the number of one of the
    // words. REB1 with /RB2 does not restart, and neither a word nor a switch is enough alone.
    const Case cases[] = {
        {u"", u"/SILENT /RB1", false},         {u"REB1", u"/SILENT /RB2", false},
        {u"REB1", u"/SILENT /RB1", true},      {u"REB2", u"/SILENT /RB2", true},
        {u"REB2 REB1", u"/SILENT /RB1", true}, {u"REB2", u"/SILENT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.words) + " " + ToUtf8(c.switches));
        // The companions live through all rows, so a restart recorded in one would otherwise show
        // up in the next.
        companions.restarted = false;
        // The previous row's run deleted the file, so it is laid down again for this one.
        os.AddFile(u"C:\\App\\a.exe", {'x'});
        Define({}, {u"C:\\App\\a.exe"},
               u"<MISCELLANEOUS>\r\nUNINSTDIAG:" + std::u16string(c.words) +
                   u"\r\n</MISCELLANEOUS>\r\n");
        EXPECT_EQ(Run(c.switches), 0);
        EXPECT_EQ(companions.restarted, c.restarts);
    }
}

TEST_F(Flow, PlatformFoldersAndThisApplicationsOptionFiles) {
    const std::u16string local =
        u"C:\\Users\\Ann\\AppData\\Local\\Ombrix Setup Installer Platform";
    // An InUseProcessing folder without files means that no work waits for a restart, so it goes
    // together with the platform folder around it.
    os.AddFolder(u"C:\\ProgramData\\Ombrix Setup Installer Platform\\InUseProcessing");
    // The second line says which application the options belong to. Blanks around the name and the
    // version must not prevent the match, whereas the file of Other App has to stay.
    os.AddTextFile(local + u"\\ombrixiuopt1.dat", u"options\r\n My App /*\\ 2.0 \r\n");
    os.AddTextFile(local + u"\\ombrixiuopt2.dat", u"options\r\nOther App/*\\2.0\r\n");
    AddFiles({u"C:\\App\\a.exe"});
    Define({}, {u"C:\\App\\a.exe"});
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(os.Exists(u"C:\\ProgramData\\Ombrix Setup Installer Platform"));
    EXPECT_FALSE(os.Exists(local + u"\\ombrixiuopt1.dat"));
    EXPECT_TRUE(os.Exists(local + u"\\ombrixiuopt2.dat"));
    EXPECT_EQ(os.pendingDeletes.size(), 2u); // the running copy and its folder

    // Pending after-restart work keeps the running copy.
    os.AddFile(u"C:\\ProgramData\\Ombrix Setup Installer Platform\\InUseProcessing\\1\\x.dat",
               {'x'});
    // The first run left two entries here, which would hide whether the second run adds any.
    os.pendingDeletes.clear();
    AddFiles({u"C:\\App\\a.exe"});
    Define({}, {u"C:\\App\\a.exe"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(os.pendingDeletes.empty());
}

TEST_F(Flow, TheVirtualStoreCopyOfTheProgramFolderGoesWithIt) {
    // Windows keeps redirected writes of a program under VirtualStore, by the same path without
    // the drive. C:\Program Files\App\settings.ini thus has its second copy at this folder's
    // settings.ini.
    const std::u16string store =
        u"C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files\\App";
    AddFiles({u"C:\\Program Files\\App\\app.exe", u"C:\\Program Files\\App\\settings.ini"});
    os.AddFile(store + u"\\settings.ini", {'x'});
    const std::u16string definition = u"C:\\Program Files\\App\\ombrixun.dat";
    // No entry names the copy in the virtual store. It has to go because the listed files and the
    // program folder go.
    os.AddTextFile(definition, u"<PROGRAMINFO>\r\nNAME:X\r\n</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n"
                               u"C:\\Program Files\\App\\app.exe\r\n"
                               u"C:\\Program Files\\App\\settings.ini\r\n"
                               u"C:\\Program Files\\App\\OmbrixUn.exe\r\n</UNINSTALLFILES>\r\n");
    os.commandLine =
        u"\"" + std::u16string(kCopy) + u"\" \"" + definition + u"\" /SILENT /PP /RUNFROMUN";
    EngineSteps steps(os.Os(), companions);
    try {
        (void)StartUninstaller(os.Os(), steps);
    } catch (const FakeExit&) {
    }
    EXPECT_FALSE(os.Exists(store + u"\\settings.ini"));
    EXPECT_FALSE(os.Exists(store));
    EXPECT_FALSE(os.Exists(u"C:\\Program Files\\App"));
}

TEST_F(Flow, TheBarMovesThroughASlowListingAndTheRemovalAndNeverBack) {
    // 3,000 files in 300 folders on a disk that takes 5 ms a listing: 1.5 s of listing before
    // the first of them can go; 150 plain files before them, which the listing outweighs.
    for (int folder = 0; folder < 300; ++folder) {
        for (int file = 0; file < 10; ++file) {
            os.AddFile(u"C:\\App\\data\\d" + FromAscii(std::to_string(folder)) + u"\\f" +
                           FromAscii(std::to_string(file)) + u".dat",
                       {'x'});
        }
    }
    std::vector<std::u16string> entries;
    for (int file = 0; file < 150; ++file) {
        entries.push_back(u"C:\\App\\bin\\f" + FromAscii(std::to_string(file)) + u".exe");
        os.AddFile(entries.back(), {'x'});
    }
    // One entry stands for 3,000 files, and their number is unknown until the folders have been
    // listed. The bar has to move during that listing as well.
    entries.push_back(u"C:\\App\\data\\*.*<RECURSIVE>");
    Define({}, entries);
    os.ticksPerListing = 5;
    // An empty switch string gives an interactive run, which is the kind that sends progress to a
    // window.
    EXPECT_EQ(Run(u""), 0);
    EXPECT_FALSE(os.Exists(u"C:\\App\\data\\d299\\f9.dat"));
    EXPECT_FALSE(os.Exists(u"C:\\App\\data\\d0"));

    // The two lists are read with the same index below, one tick for each report.
    ASSERT_EQ(os.progressReports.size(), os.progressReportTicks.size());
    ProgressPosition bar;
    int position = 0;
    std::uint32_t movedAt = 0;
    std::uint32_t stillMax = 0;
    // Feeds the recorded reports to a real ProgressPosition and notes the longest time between two
    // moves. With moves at ticks 200 and 305, for example, stillMax becomes 105. The time before
    // the first move and after the last one is not measured.
    for (std::size_t i = 0; i < os.progressReports.size(); ++i) {
        const ProgressCounts& counts = os.progressReports[i];
        if (i > 0) {
            const ProgressCounts& before = os.progressReports[i - 1];
            // The raw counts must never fall, whatever the bar makes of them.
            EXPECT_GE(counts.stepsDone, before.stepsDone) << i;
            EXPECT_GE(counts.filesDone, before.filesDone) << i;
        }
        if (bar.Update(counts) != position) {
            if (position > 0) {
                stillMax = std::max(stillMax, os.progressReportTicks[i] - movedAt);
            }
            position = bar.Position();
            movedAt = os.progressReportTicks[i];
        }
    }
    EXPECT_EQ(position, ProgressPosition::kRange);
    // Reports come every 100 ms, and every one of them moves the bar on.
    EXPECT_LE(stillMax, 100u + os.ticksPerListing);
}

// Records what the engine reports.
struct ProgressLog : UninstallProgress {
    void Report(const ProgressCounts& counts) override { reports.push_back(counts); }
    std::vector<ProgressCounts> reports;
};

// The expected six reports are one for the first step, two at 100 and 200 files, and one for each
// of the three later StepDone calls. AddFiles adds none. The remaining 50 files are reported with
// the second step, which is why report 3 shows 250.
TEST(EngineProgress, StepBoundariesAndEveryHundredFilesNeverBackwards) {
    ProgressLog log;
    EngineProgress progress(&log, 3);
    progress.StepDone();
    progress.AddFiles(250);
    for (int i = 0; i < 250; ++i) {
        progress.FileDone();
    }
    progress.StepDone();
    progress.StepDone();
    progress.StepDone(); // one more than there are: stays at the total
    ASSERT_EQ(log.reports.size(), 6u);
    EXPECT_EQ(log.reports[1].filesDone, 100u);
    EXPECT_EQ(log.reports[2].filesDone, 200u);
    EXPECT_EQ(log.reports[3].filesDone, 250u);
    for (std::size_t i = 1; i < log.reports.size(); ++i) {
        EXPECT_GE(log.reports[i].stepsDone, log.reports[i - 1].stepsDone);
        EXPECT_GE(log.reports[i].filesDone, log.reports[i - 1].filesDone);
    }
    EXPECT_EQ(log.reports.back().stepsDone, 3u);

    EngineProgress silent(nullptr, 3); // nobody to tell: nothing happens
    silent.AddFiles(1000);
    for (int i = 0; i < 1000; ++i) {
        silent.FileDone();
    }
    silent.StepDone();
    // The counts are kept without a receiver too; only the reporting is left out.
    EXPECT_EQ(silent.counts().filesDone, 1000u);
}

} // namespace
} // namespace ombrix::test
