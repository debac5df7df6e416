/*
 * Runs the whole uninstall against the fake Windows and checks what happens to the installed
 * files: which entries and patterns delete, which are held back, and what is left for the next
 * restart. Each test lays out files, writes a definition file with Define and calls Run, then
 * examines the fake's file system, registry and recorded calls. The layout has to be complete
 * before Run, because the definition is read and carried out in that one call. Shared library
 * counts, unregistering, 32-bit and 64-bit views and loaded fonts are covered the same way.
 */
#include "EngineFixture.h"
#include "core/FileEntries.h"

namespace ombrix::test {
namespace {

using Files = EngineTest;

TEST_F(Files, EntriesPatternsAndRecursiveFoldersInTheirScope) {
    AddFiles({u"C:\\App\\app.exe", u"C:\\App\\readme.txt", u"C:\\App\\Docs\\a.txt",
              u"C:\\App\\Docs\\b.log", u"C:\\App\\Docs\\Deep\\c.txt", u"C:\\App\\Data\\x.dat",
              u"C:\\App\\Data\\Sub\\y.dat", u"C:\\Shared\\Data\\z.dat",
              u"C:\\Windows\\system32\\kernel32.dll", u"C:\\Program Files\\Other\\o.txt"});
    // A read-only file has to go like the others, so the attribute must not stop the deletion.
    os.AddFile(u"C:\\App\\locked-ro.txt", {'x'}, kAttrReadOnly);
    // The list mixes entries that must work with some that must do nothing. README.TXT differs in
    // case from the file on disk and still matches, and missing.txt names no file, which must not
    // disturb the run or its exit code 0.
    Define({}, {u"C:\\App\\app.exe", u"c:\\app\\README.TXT", u"C:\\App\\locked-ro.txt",
                u"C:\\App\\Docs\\*.txt", u"C:\\App\\Data\\*.*<RECURSIVE>",
                u"C:\\Shared\\Data\\*.*<RECURSIVE>", u"C:\\Windows\\system32\\*.dll",
                u"C:\\Program Files\\*.*", u"C:\\App\\missing.txt"});
    EXPECT_EQ(Run(), 0);
    // The definition file is expected to go as well, although Define made it hidden and read-only
    // and no entry names it.
    for (auto gone : {u"C:\\App\\app.exe", u"C:\\App\\readme.txt", u"C:\\App\\locked-ro.txt",
                      u"C:\\App\\Docs\\a.txt", u"C:\\App\\Data\\x.dat", u"C:\\App\\Data\\Sub",
                      u"C:\\App\\ombrixun.dat"}) {
        EXPECT_FALSE(os.Exists(gone)) << ToUtf8(gone);
    }
    // Not below a plain pattern's folder, not another extension, not outside the program and
    // setup-created folders, never the system folder or Program Files as a whole.
    for (auto kept :
         {u"C:\\App\\Docs\\b.log", u"C:\\App\\Docs\\Deep\\c.txt", u"C:\\Shared\\Data\\z.dat",
          u"C:\\Windows\\system32\\kernel32.dll", u"C:\\Program Files\\Other\\o.txt"}) {
        EXPECT_TRUE(os.Exists(kept)) << ToUtf8(kept);
    }
    EXPECT_TRUE(os.Exists(u"C:\\App\\Data"));   // emptied; the folder is the installation's
    EXPECT_TRUE(os.pendingDeletes.size() >= 1); // the running copy, nothing of the app
    for (const auto& pending : os.pendingDeletes) {
        EXPECT_FALSE(StartsWithNoCase(pending, u"C:\\App")) << ToUtf8(pending);
    }
}

TEST_F(Files, KeepListProtectsPlainPathsFromEveryDeletion) {
    AddFiles({u"C:\\App\\a.txt", u"C:\\App\\keep.txt", u"C:\\App\\Data\\d.dll",
              u"C:\\App\\Data\\d.txt", u"C:\\App\\Logs\\l.dll", u"C:\\App\\Logs\\l.txt",
              u"C:\\App\\Tree\\kept.cfg", u"C:\\App\\Tree\\gone.cfg"});
    // Keep lines stand both before and after the patterns they limit: the one for kept.cfg follows
    // the recursive pattern that would delete it. They must therefore all be known before the
    // first deletion. Removing the program folder is switched on too and must not take the kept
    // files along.
    Define({u"REMPROGFOLDER:1"},
           {u"C:\\App\\*.*", u"KEEP:C:\\App\\keep.txt", u"KEEP:C:\\App\\Data\\*.*",
            u"C:\\App\\Data\\*.dll", u"C:\\App\\Data\\*.txt", u"KEEP:C:\\App\\Logs\\*.dll",
            u"C:\\App\\Logs\\*.*", u"C:\\App\\Tree\\*.*<RECURSIVE>",
            u"KEEP:C:\\App\\Tree\\kept.cfg", u"keep:C:\\App\\a.txt"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(os.Exists(u"C:\\App\\keep.txt"));    // a "*.*" pattern spares it
    EXPECT_TRUE(os.Exists(u"C:\\App\\Data\\d.dll")); // a folder keep spares every pattern
    EXPECT_TRUE(os.Exists(u"C:\\App\\Data\\d.txt"));
    EXPECT_TRUE(os.Exists(u"C:\\App\\Logs\\l.dll"));    // the extension keep spares its files
    EXPECT_FALSE(os.Exists(u"C:\\App\\Logs\\l.txt"));   // and only those
    EXPECT_TRUE(os.Exists(u"C:\\App\\Tree\\kept.cfg")); // a recursive listing spares it too
    EXPECT_FALSE(os.Exists(u"C:\\App\\Tree\\gone.cfg"));
    EXPECT_FALSE(os.Exists(u"C:\\App\\a.txt")); // "keep:" in lower case is a file entry
}

TEST_F(Files, LockedAndInUseFilesGoAtTheNextRestart) {
    AddFiles({u"C:\\App\\open.txt", u"C:\\App\\range.txt", u"C:\\App\\running.exe",
              u"C:\\App\\free.txt"});
    // Three different errors, a sharing violation, 33 and access denied, must all lead to the same
    // result: the file is queued for the restart and the run goes on.
    os.FailPath(FakeWindows::Call::DeleteFile, u"C:\\App\\open.txt", kErrorSharingViolation);
    os.FailPath(FakeWindows::Call::DeleteFile, u"C:\\App\\range.txt", 33);
    os.FailPath(FakeWindows::Call::DeleteFile, u"C:\\App\\running.exe", kErrorAccessDenied);
    Define({}, {u"C:\\App\\open.txt", u"C:\\App\\range.txt", u"C:\\App\\running.exe",
                u"C:\\App\\free.txt"});
    EXPECT_EQ(Run(u"/SILENT /RB1"), 0);
    for (auto pending : {u"C:\\App\\open.txt", u"C:\\App\\range.txt", u"C:\\App\\running.exe"}) {
        // Membership is tested, not the whole list, since the running copy may be queued there as
        // well.
        EXPECT_NE(std::find(os.pendingDeletes.begin(), os.pendingDeletes.end(), pending),
                  os.pendingDeletes.end())
            << ToUtf8(pending);
    }
    EXPECT_FALSE(os.Exists(u"C:\\App\\free.txt"));
    EXPECT_TRUE(companions.restarted); // RebootState 1 with /RB1
    EXPECT_EQ(companions.rebootAtCompletion, 1);
    // Handled paths are not remaining files: nothing was asked about them.
    EXPECT_TRUE(companions.asked.empty());
}

TEST_F(Files, SetupCreatedFoldersGoWhenEmptyAndTheirContentsAreInScope) {
    AddFiles({u"C:\\App\\app.exe", u"C:\\Data\\MyApp\\Cache\\c.bin", u"C:\\Data\\MyApp\\x.cfg"});
    os.AddFolder(u"C:\\App\\Plugins");
    // C:\Data\MyApp lies outside the program folder, so its recursive pattern takes effect only
    // because the folder is also listed below the flag. Without that it would be left alone, like
    // C:\Shared\Data in the first test.
    Define({}, {u"C:\\App\\app.exe", u"C:\\Data\\MyApp\\*.*<RECURSIVE>", kSetupCreatedFoldersFlag,
                u"C:\\App\\Plugins", u"C:\\Data\\MyApp", u"C:\\Data\\MyApp\\Cache"});
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(os.Exists(u"C:\\Data\\MyApp"));
    // The parent folder is not listed as created by setup, so it stays even though it is empty
    // now.
    EXPECT_TRUE(os.Exists(u"C:\\Data"));
    EXPECT_FALSE(os.Exists(u"C:\\App\\Plugins"));
    EXPECT_FALSE(os.Exists(u"C:\\App"));
}

TEST_F(Files, SharedLibrariesCountDownAndGoAtTheLastUser) {
    Wow64();
    const RegistryKey shared32{RegistryRoot::LocalMachine,
                               u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                               RegistryAccessView::View32};
    // Same key, other view: the 32-bit and the 64-bit counts are separate values, and each library
    // must be looked up in the right one.
    RegistryKey shared64 = shared32;
    shared64.view = RegistryAccessView::View64;
    AddFiles({u"C:\\Common\\three.dll", u"C:\\Common\\one.dll", u"C:\\Common\\none.ocx",
              u"C:\\Common\\noreg.dll", u"C:\\Windows\\system32\\sys32.dll",
              u"C:\\Windows\\system32\\sys64.dll", u"C:\\App\\own.dll"});
    // The starting counts decide the outcome. Three goes down to 2 and the file stays; one reaches
    // 0, so the value and the file both go. none.ocx and own.dll get no count and are deleted as
    // not shared.
    for (auto [path, count] :
         {std::pair{u"C:\\Common\\three.dll", 3u}, std::pair{u"C:\\Common\\one.dll", 1u},
          std::pair{u"C:\\Common\\noreg.dll", 1u},
          std::pair{u"C:\\Windows\\SysWOW64\\sys32.dll", 1u}}) {
        (void)os.registry.SetValue(shared32, path, Dword(count));
    }
    (void)os.registry.SetValue(shared64, u"C:\\Windows\\system32\\sys64.dll", Dword(2));
    os.AddFile(u"C:\\Windows\\system32\\regsvr32.exe", {'M', 'Z'});
    Define({}, {u"C:\\Common\\three.dll", u"C:\\Common\\one.dll", u"C:\\Common\\none.ocx",
                u"C:\\Common\\noreg.dll<NOREG>", u"C:\\Windows\\system32\\sys32.dll",
                u"C:\\Windows\\system32\\sys64.dll<64BIT>", u"C:\\App\\own.dll"});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(os.Exists(u"C:\\Common\\three.dll"));
    EXPECT_EQ(os.registry.Value(shared32, u"C:\\Common\\three.dll"), Dword(2));
    for (auto gone : {u"C:\\Common\\one.dll", u"C:\\Common\\none.ocx", u"C:\\Common\\noreg.dll",
                      u"C:\\Windows\\system32\\sys32.dll", u"C:\\App\\own.dll"}) {
        EXPECT_FALSE(os.Exists(gone)) << ToUtf8(gone);
    }
    EXPECT_FALSE(os.registry.Value(shared32, u"C:\\Common\\one.dll"));
    // A 32-bit system library is counted under its real folder, SysWOW64.
    EXPECT_FALSE(os.registry.Value(shared32, u"C:\\Windows\\SysWOW64\\sys32.dll"));
    // The 64-bit one is still used by another program, in the 64-bit view.
    EXPECT_TRUE(os.Exists(u"C:\\Windows\\system32\\sys64.dll"));
    EXPECT_EQ(os.registry.Value(shared64, u"C:\\Windows\\system32\\sys64.dll"), Dword(1));
    // Unregistering follows the order of the entries and leaves out three libraries: three.dll and
    // sys64.dll because they are still in use, noreg.dll because of its flag. sys32.dll is called
    // by the path of its entry, although its count is kept under SysWOW64.
    std::vector<std::u16string> unregistered;
    for (const auto& call : os.libraryCalls) {
        EXPECT_EQ(call.entry, "DllUnregisterServer");
        unregistered.push_back(call.library);
    }
    EXPECT_EQ(unregistered, Lines({u"C:\\Common\\one.dll", u"C:\\Common\\none.ocx",
                                   u"C:\\Windows\\system32\\sys32.dll", u"C:\\App\\own.dll"}));
}

TEST_F(Files, SixtyFourBitItemsUnregisterThroughRegsvr32WithRedirectionOff) {
    Wow64();
    os.AddFile(u"C:\\Windows\\system32\\regsvr32.exe", {'M', 'Z'});
    AddFiles({u"C:\\App\\x64.dll", u"C:\\App\\x86.dll"});
    // The mode makes 64-bit the default for every item, and the flag takes x86.dll out of it, so
    // one run covers both ways of unregistering.
    Define({u"64BITMODE:1"}, {u"C:\\App\\x64.dll", u"C:\\App\\x86.dll<32BIT>"});
    EXPECT_EQ(Run(), 0);
    ASSERT_FALSE(os.launches.empty());
    EXPECT_EQ(os.launches[0].program, u"C:\\Windows\\system32\\regsvr32.exe");
    EXPECT_EQ(os.launches[0].arguments, u"/u /s \"C:\\App\\x64.dll\"");
    EXPECT_EQ(os.launches[0].window, WindowMode::Hidden);
    // The wait matters because the library is to be deleted in the same run: regsvr32 must be done
    // with the file before that.
    EXPECT_EQ(os.launches[0].wait, WaitMode::WaitForExit);
    // The 32-bit item is unregistered in-process with redirection on again, the only time it is
    // on during the uninstall.
    ASSERT_EQ(os.libraryCalls.size(), 1u);
    EXPECT_EQ(os.libraryCalls[0].library, u"C:\\App\\x86.dll");
    EXPECT_FALSE(os.libraryCalls[0].redirectionOff);
    // Together these checks fix the sequence: off first, on once for the 32-bit library, and off
    // again at the end.
    EXPECT_EQ(os.redirectionChanges.front(), Redirection::Off);
    EXPECT_EQ(
        std::count(os.redirectionChanges.begin(), os.redirectionChanges.end(), Redirection::On),
        1);
    EXPECT_TRUE(os.redirectionOff);
}

TEST_F(Files, LoadedFontsAreRemovedFromTheSystemFirst) {
    AddFiles(
        {u"C:\\Windows\\Fonts\\myfont.ttf", u"C:\\App\\Fonts\\other.TTF", u"C:\\App\\readme.txt"});
    // The loaded fonts are spelled in capitals, unlike the entries, so they must be matched
    // without regard to case.
    os.loadedFonts = {u"C:\\WINDOWS\\FONTS\\MYFONT.TTF", u"C:\\APP\\FONTS\\OTHER.TTF"};
    Define({},
           {u"C:\\Windows\\Fonts\\myfont.ttf", u"C:\\App\\Fonts\\*.*", u"C:\\App\\readme.txt"});
    EXPECT_EQ(Run(), 0);
    // Both fonts are loaded, but only the one named in full in the Windows font folder is taken
    // out of the system, under the spelling of its entry. The other, reached by a pattern below
    // C:\App, is simply deleted.
    EXPECT_EQ(os.removedFonts, Lines({u"C:\\Windows\\Fonts\\myfont.ttf"}));
    EXPECT_FALSE(os.Exists(u"C:\\Windows\\Fonts\\myfont.ttf"));
    EXPECT_FALSE(os.Exists(u"C:\\App\\Fonts\\other.TTF"));
}

} // namespace
} // namespace ombrix::test
