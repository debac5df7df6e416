/*
 * Checks the path rules that decide what the uninstaller may delete, and the deletion built on
 * them. The first tests cover normalising a path, the inside-a-folder test and pattern matching on
 * plain strings. The later ones build a KeepList and pass it with a list of protected folders to
 * CheckedRemoval, which works on a FakeWindows. Paths are compared in normalised form, so two
 * spellings of one place must give the same result.
 */
#include "core/PathRules.h"

#include "TestSupport.h"
#include "core/CheckedRemoval.h"
#include "core/KeepList.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

TEST(PathRules, NormalisedFormAndRefusedPaths) {
    struct Case {
        const char16_t* path;
        const char16_t* normalised; // nullptr: refused
    };
    // The first row takes several steps: slashes turn into backslashes, "." and the doubled
    // separator vanish, ".." removes Data, and the trailing blank goes, leaving C:\App\x.txt. A
    // ".." at the volume or share root has nothing to remove and is dropped. Trailing dots go from
    // "Windows." because Windows opens the same folder without them, but a name made of three dots
    // stays. Refused are device paths, device names even with an extension, and paths that depend
    // on the current folder or drive.
    const Case cases[] = {
        {u"C:/App/./Data\\\\..\\x.txt ", u"C:\\App\\x.txt"},
        {u"c:\\App\\", u"C:\\App"},
        {u"C:\\", u"C:\\"},
        {u"C:\\..\\..\\Windows", u"C:\\Windows"},
        {u"C:\\Windows.\\System32\\x.dll", u"C:\\Windows\\System32\\x.dll"},
        {u"C:\\App\\name. . ", u"C:\\App\\name"},
        {u"C:\\App\\...\\x", u"C:\\App\\...\\x"},
        {u"\\\\?\\C:\\App\\x", u"C:\\App\\x"},
        {u"\\\\?\\UNC\\srv\\share\\a", u"\\\\srv\\share\\a"},
        {u"\\\\srv\\share", u"\\\\srv\\share"},
        {u"\\\\srv\\share\\..\\..\\other", u"\\\\srv\\share\\other"},
        {u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", nullptr},
        {u"\\\\.\\PhysicalDrive0", nullptr},
        {u"\\\\?\\Volume{0b1c}\\x", nullptr},
        {u"\\\\.\\C:\\x", nullptr},
        {u"C:\\App\\NUL", nullptr},
        {u"C:\\App\\com1.txt", nullptr},
        {u"C:\\App\\CONIN$", nullptr},
        {u"App\\x.txt", nullptr},
        {u"\\App\\x.txt", nullptr},
        {u"C:x.txt", nullptr},
        {u"\\\\srv", nullptr},
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        const auto normalised = NormalisedPath(c.path);
        if (c.normalised == nullptr) {
            EXPECT_FALSE(normalised) << ToUtf8(normalised.value_or(u""));
        } else {
            // The text <refused> cannot be a real path, since Windows forbids those brackets in
            // names, so an unexpected refusal is plain in the failure output.
            EXPECT_EQ(normalised.value_or(u"<refused>"), c.normalised);
        }
    }
}

TEST(PathRules, InsideMeansBelowAWholeFolderName) {
    EXPECT_TRUE(IsInsideFolder(u"C:\\App\\x", u"C:\\App"));
    // A folder counts as inside itself, and letter case does not matter.
    EXPECT_TRUE(IsInsideFolder(u"c:\\app", u"C:\\App"));
    EXPECT_TRUE(IsInsideFolder(u"C:\\x", u"C:\\"));
    // Comparing plain prefixes would take Apple for a part of App, so the match must end at a
    // separator. An empty folder name contains nothing.
    EXPECT_FALSE(IsInsideFolder(u"C:\\Apple\\x", u"C:\\App"));
    EXPECT_FALSE(IsInsideFolder(u"C:\\App", u"C:\\App\\x"));
    EXPECT_FALSE(IsInsideFolder(u"C:\\App", u""));
    EXPECT_TRUE(IsVolumeRoot(u"C:\\"));
    EXPECT_TRUE(IsVolumeRoot(u"\\\\srv\\share"));
    EXPECT_FALSE(IsVolumeRoot(u"\\\\srv\\share\\x"));
}

TEST(PathRules, PatternsMatchAsTheSystemMatchesLongNames) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // "*.*" also matches a name without a dot, while "*." matches nothing but such names. "*.dll"
    // must not take app.dll2, as a match on short names would. For "a*a*a" the stars may stand for
    // nothing, so "aaa" fits, but "aa" lacks the third letter.
    const Case cases[] = {
        {u"readme", u"*.*", true},      {u"a.b.c", u"*", true},       {u"App.DLL", u"*.dll", true},
        {u"app.dll2", u"*.dll", false}, {u"x.dll", u"*.dl?", true},   {u"readme", u"*.", true},
        {u"read.me", u"*.", false},     {u"ab.txt", u"a*.t*t", true}, {u"b.txt", u"a*.txt", false},
        {u"aaa", u"a*a*a", true},       {u"aa", u"a*a*a", false},     {u"log.1", u"log.?", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches)
            << ToUtf8(c.name) << " against " << ToUtf8(c.pattern);
    }
}

TEST(KeepList, PlainEntriesAndPatternEntries) {
    // Entries are normalised when the list is built: the third has slashes and outer blanks, and
    // the fourth becomes C:\App\config.ini.
    const KeepList keep(Lines({u"C:\\App\\Data\\*.*", u"C:\\App\\Logs\\*.dll",
                               u" C:/App/readme.txt ", u"C:\\App\\Bin\\..\\config.ini"}));
    EXPECT_TRUE(keep.KeepsFile(u"C:\\APP\\README.TXT"));
    EXPECT_TRUE(keep.KeepsFile(u"C:\\App\\config.ini"));
    EXPECT_TRUE(keep.KeepsFile(u"C:\\App\\Data\\anything"));
    // A pattern entry covers the files directly in its folder, not those in folders below it.
    EXPECT_FALSE(keep.KeepsFile(u"C:\\App\\Data\\Sub\\below.txt"));
    EXPECT_TRUE(keep.KeepsFile(u"C:\\App\\Logs\\x.dll"));
    EXPECT_FALSE(keep.KeepsFile(u"C:\\App\\Logs\\x.log"));
    EXPECT_FALSE(keep.KeepsFile(u"C:\\App\\other.txt"));
    // A whole-folder keep protects every pattern there; an extension keep only its own.
    EXPECT_TRUE(keep.KeepsPattern(u"C:\\App\\Data", u"*.*"));
    EXPECT_TRUE(keep.KeepsPattern(u"C:\\App\\Data", u"*.dll"));
    EXPECT_TRUE(keep.KeepsPattern(u"C:\\App\\Logs", u"*.DLL"));
    // The folder has kept files, yet the wider pattern is not kept as a whole. The files must then
    // be checked one by one during the deletion.
    EXPECT_FALSE(keep.KeepsPattern(u"C:\\App\\Logs", u"*.*"));
    EXPECT_FALSE(keep.KeepsPattern(u"C:\\App", u"*.*"));
}

TEST(CheckedRemoval, ErrorClassesAndTheFilesAPatternCannotDelete) {
    EXPECT_EQ(ClassifyRemovalError(32, false), RemovalResult::AccessDenied); // held open
    EXPECT_EQ(ClassifyRemovalError(33, false), RemovalResult::AccessDenied); // locked range
    EXPECT_EQ(ClassifyRemovalError(5, true), RemovalResult::AccessDenied);
    // The flag changes the result for code 267, which is NotFound with true and Failed with false.
    EXPECT_EQ(ClassifyRemovalError(267, true), RemovalResult::NotFound);
    EXPECT_EQ(ClassifyRemovalError(267, false), RemovalResult::Failed);
    EXPECT_EQ(ClassifyRemovalError(123, false), RemovalResult::NotFound);
    EXPECT_EQ(ClassifyRemovalError(145, true), RemovalResult::Failed);

    FakeWindows os;
    for (auto name : {u"a.txt", u"b.txt", u"keep.txt", u"locked.txt", u"c.log"}) {
        os.AddFile(std::u16string(u"C:\\App\\") + name, {'x'});
    }
    os.AddFile(u"C:\\App\\Sub\\below.txt", {'x'});
    // One file that cannot be deleted gives the whole pattern the result AccessDenied, and the
    // outcome lists that file by name. The kept file is passed over and is not listed as denied.
    os.FailPath(FakeWindows::Call::DeleteFile, u"C:\\App\\locked.txt", kErrorSharingViolation);
    CheckedRemoval removal(os, KeepList(Lines({u"C:\\App\\keep.txt"})),
                           {{u"C:\\Windows"}, {u"C:\\Program Files"}});
    const RemovalOutcome outcome = removal.DeleteFileChecked(u"C:\\App\\*.txt");
    EXPECT_EQ(outcome.result, RemovalResult::AccessDenied);
    EXPECT_EQ(outcome.denied, Lines({u"C:\\App\\locked.txt"}));
    EXPECT_FALSE(os.Exists(u"C:\\App\\a.txt"));
    EXPECT_TRUE(os.Exists(u"C:\\App\\keep.txt"));       // no pattern removes a kept file
    EXPECT_TRUE(os.Exists(u"C:\\App\\c.log"));          // another extension
    EXPECT_TRUE(os.Exists(u"C:\\App\\Sub\\below.txt")); // not below the folder
    // Named directly, a kept file gives the result Kept, whereas under a pattern it is skipped
    // without changing the outcome.
    EXPECT_EQ(removal.DeleteFileChecked(u"C:\\App\\keep.txt").result, RemovalResult::Kept);
    // C:\Windows is refused together with what lies below it, and the volume root needs no entry
    // in the list. The last two have no normalised form, so they cannot be compared with the
    // protected folders and are refused outright.
    for (auto refused : {u"C:\\Windows\\System32\\*.dll", u"C:\\*.*", u"C:\\Program Files\\*.*",
                         u"\\\\?\\GLOBALROOT\\x\\*.*", u"C:\\App\\NUL"}) {
        EXPECT_EQ(removal.DeleteFileChecked(refused).result, RemovalResult::Refused)
            << ToUtf8(refused);
    }
    EXPECT_EQ(removal.RemoveFolderChecked(u"C:\\").result, RemovalResult::Refused);
}

TEST(CheckedRemoval, NeverListsOrDeletesThroughAJunction) {
    FakeWindows os;
    os.AddFile(u"C:\\Outside\\precious.txt", {'x'});
    os.AddJunction(u"C:\\App\\link", u"C:\\Outside");
    // The keep list and the protected folders are empty, so the refusal below can come from
    // nothing but the junction.
    CheckedRemoval removal(os, KeepList(), {});
    EXPECT_EQ(removal.DeleteFileChecked(u"C:\\App\\link\\*.*").result, RemovalResult::Refused);
    // Removing the junction itself is allowed, because that takes away the link and leaves the
    // target folder and its files alone.
    EXPECT_EQ(removal.RemoveFolderChecked(u"C:\\App\\link").result, RemovalResult::Done);
    EXPECT_TRUE(os.Exists(u"C:\\Outside\\precious.txt"));
}

} // namespace
} // namespace ombrix::test
