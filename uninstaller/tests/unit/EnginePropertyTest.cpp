// Random installations and definition files over the in-memory Windows: whatever the file list,
// the keep list, the switches and the failures, nothing outside the listed entries and their
// scope is ever deleted, and no kept path ever is.
#include "EngineFixture.h"
#include "core/FileEntries.h"
#include "core/PathRules.h"

#include <random>
#include <set>

namespace ombrix::test {
namespace {

constexpr char16_t kApp[] = u"C:\\App";
// Where the junction leads. The files below it are never in scope, so a deletion that follows the
// link is noticed.
constexpr char16_t kLinkTarget[] = u"C:\\Outside\\Linked";

// Draws one random installation together with a definition to match. Lay has to run before Entries
// and Keeps, because they pick from the folders, files and link it has laid down. All draws come
// from one generator, so a seed gives the same case again as long as the calls and their order
// stay the same.
class RandomInstallation {
public:
    explicit RandomInstallation(unsigned seed) : random_(seed) {}

    std::u16string Pick(const std::vector<std::u16string>& from) {
        // The list must not be empty: size() - 1 would wrap round to a huge index.
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
    }
    bool Chance(int percent) {
        // Draws from 1 to 100, so 0 percent never succeeds and 100 percent always does.
        return std::uniform_int_distribution<int>(1, 100)(random_) <= percent;
    }

    // Folders and files below C:\App, a junction in it pointing outside, and files elsewhere
    // that nothing may touch unless listed.
    void Lay(FakeWindows& os) {
        // The program folder is always in the list, so picking a folder works even when no
        // subfolder is drawn.
        folders_ = {kApp};
        static const std::vector<std::u16string> kNames = {u"a.txt",     u"b.dll", u"c.log",
                                                           u"Thumbs.db", u"d.ini", u"e",
                                                           u"f.TXT",     u"g.ocx", u"h.dat"};
        static const std::vector<std::u16string> kFolders = {u"Bin", u"Data", u"Sub", u"x.y"};
        const int folderCount = std::uniform_int_distribution<int>(0, 6)(random_);
        for (int i = 0; i < folderCount; ++i) {
            // The parent is picked from the folders made so far, which is how deeper ones such as
            // C:\App\Bin\Data come about. The same folder may be drawn twice.
            folders_.push_back(Pick(folders_) + u"\\" + Pick(kFolders));
            os.AddFolder(folders_.back());
        }
        const int fileCount = std::uniform_int_distribution<int>(1, 20)(random_);
        for (int i = 0; i < fileCount; ++i) {
            files_.push_back(Pick(folders_) + u"\\" + Pick(kNames));
            os.AddFile(files_.back(), {'x'}, Chance(20) ? kAttrReadOnly : kAttrArchive);
        }
        // C:\Apple is here because its name begins like C:\App without lying in it; a comparison
        // of bare text would take it for part of the program folder. C:\Shared\MyApp is the folder
        // that some definitions name as created by the installation.
        for (auto outside :
             {u"C:\\Outside\\listed.txt", u"C:\\Outside\\other.txt",
              u"C:\\Outside\\Linked\\precious.doc", u"C:\\Outside\\Linked\\In\\deep.doc",
              u"C:\\Windows\\system32\\sys.dll", u"C:\\Windows\\win.ini",
              u"C:\\Program Files\\Other\\o.exe", u"C:\\root.txt", u"C:\\Apple\\a.txt",
              u"C:\\Shared\\MyApp\\s.txt"}) {
            os.AddFile(outside, {'x'});
            outside_.push_back(outside);
        }
        // Some runs have no junction. The link then stays empty, and Entries must test for that.
        if (Chance(70)) {
            link_ = Pick(folders_) + u"\\link";
            os.AddJunction(link_, kLinkTarget);
        }
    }

    // A file list drawn from what lies there and from what should never be touched.
    std::vector<std::u16string> Entries() {
        std::vector<std::u16string> entries;
        const int count = std::uniform_int_distribution<int>(1, 14)(random_);
        static const std::vector<std::u16string> kPatterns = {u"*.*", u"*.txt", u"*.dll", u"*.",
                                                              u"?.log"};
        // The empty marker is there twice, so it is drawn twice as often as each of the others.
        static const std::vector<std::u16string> kMarkers = {u"", u"", u"<NOREG>", u"<32BIT>",
                                                             u"<YESREG><64BIT>"};
        for (int i = 0; i < count; ++i) {
            // Listed files have two of the eight numbers and so a quarter of the draws. The last
            // number adds no entry but hangs a marker on the previous one, which can give a path
            // with <RECURSIVE><32BIT>.
            switch (std::uniform_int_distribution<int>(0, 7)(random_)) {
            case 0:
            case 1:
                entries.push_back(files_.empty() ? std::u16string(kApp) : Pick(files_));
                break;
            case 2:
                entries.push_back(Pick(folders_) + u"\\" + Pick(kPatterns));
                break;
            case 3:
                entries.push_back(Pick(folders_) + u"\\" + Pick(kPatterns) + u"<RECURSIVE>");
                break;
            case 4:
                // Paths that try to get out of the program folder or to reach system places:
                // patterns on a drive root, device paths, steps upwards and a relative name. One
                // plain file outside is among them, and that one may really be deleted.
                entries.push_back(
                    Pick({u"C:\\Outside\\listed.txt", u"C:\\Windows\\system32\\*.dll", u"C:\\*.*",
                          u"C:\\Program Files\\*.*", u"C:\\Outside\\*.*<RECURSIVE>",
                          u"C:\\App\\..\\*.*", u"C:\\Windows\\*.*<RECURSIVE>",
                          u"\\\\?\\GLOBALROOT\\x\\*.*", u"\\\\.\\C:\\root.txt", u"C:\\App\\NUL",
                          u"relative.txt", u"C:\\App\\..\\Outside\\listed.txt"}));
                break;
            case 5:
                if (!link_.empty()) {
                    entries.push_back(link_ + Pick({u"\\*.*", u"\\*.*<RECURSIVE>", u""}));
                }
                break;
            case 6:
                entries.push_back(Pick(folders_));
                break;
            default:
                if (!entries.empty()) {
                    entries.back() += Pick(kMarkers);
                }
                break;
            }
            // The first draw may add nothing, as with no link or no entry to mark. A file that is
            // not there then keeps the list from being empty.
            if (entries.empty()) {
                entries.push_back(kApp + std::u16string(u"\\none.txt"));
            }
        }
        if (Chance(40)) {
            // The flag has to come behind the file entries, since what follows it is read as
            // folders and not as files.
            entries.push_back(kSetupCreatedFoldersFlag);
            entries.push_back(u"C:\\Shared\\MyApp");
            if (Chance(50)) {
                entries.push_back(Pick(folders_));
            }
        }
        return entries;
    }

    std::vector<std::u16string> Keeps() {
        std::vector<std::u16string> keeps;
        const int count = std::uniform_int_distribution<int>(0, 4)(random_);
        for (int i = 0; i < count && !files_.empty(); ++i) {
            // Keeps are drawn without regard to the entries, so the same path is often both listed
            // and kept. Those are the cases that show the keep list winning.
            keeps.push_back(Chance(60)
                                ? Pick(files_)
                                : Pick(folders_) + Pick({u"\\*.*", u"\\*.txt", u"\\*.dll"}));
        }
        return keeps;
    }

    const std::vector<std::u16string>& files() const { return files_; }

private:
    std::mt19937 random_;
    std::vector<std::u16string> folders_;
    std::vector<std::u16string> files_;
    std::vector<std::u16string> outside_;
    std::u16string link_;
};

// What a run may delete: the listed entries and their scope, modelled apart from the engine.
struct Scope {
    std::vector<std::u16string> exact;                               // normalised
    std::vector<std::pair<std::u16string, std::u16string>> patterns; // folder, pattern
    std::vector<std::u16string> trees;                               // everything below
    std::vector<std::u16string> keptFiles;
    std::vector<std::pair<std::u16string, std::u16string>> keptPatterns;

    bool Kept(const std::u16string& path) const {
        for (const auto& kept : keptFiles) {
            if (SamePath(kept, path)) {
                return true;
            }
        }
        for (const auto& [folder, pattern] : keptPatterns) {
            if (SamePath(ParentOf(path), folder) && MatchesPattern(LeafOf(path), pattern)) {
                return true;
            }
        }
        return false;
    }
    // One match in any of the three lists is enough. Keeps are not looked at here; the test asks
    // Kept separately, so a path can be allowed and still have to stay.
    bool Allows(const std::u16string& path) const {
        for (const auto& e : exact) {
            if (SamePath(e, path)) {
                return true;
            }
        }
        for (const auto& [folder, pattern] : patterns) {
            if (SamePath(ParentOf(path), folder) && MatchesPattern(LeafOf(path), pattern)) {
                return true;
            }
        }
        for (const auto& tree : trees) {
            if (IsInsideFolder(path, tree)) {
                return true;
            }
        }
        return false;
    }
};

// Turns entries and keeps into the model by its own simple rules. If it used the engine's reading
// of them, a mistake there would be allowed here as well.
Scope ScopeOf(const std::vector<std::u16string>& entries,
              const std::vector<std::u16string>& keeps) {
    Scope scope;
    // The program folder, the folders the installation made, the platform's folders.
    scope.trees = {kApp, u"C:\\Shared\\MyApp",
                   u"C:\\ProgramData\\Ombrix Setup Installer Platform"};
    for (const auto& entry : entries) {
        // Cuts the entry at its first marker: C:\App\*.txt<RECURSIVE> becomes C:\App\*.txt.
        // Without a marker find gives npos, and min turns that into the full length.
        std::u16string text = entry.substr(0, std::min(entry.find(u'<'), entry.size()));
        // The pattern ?.log has no "*." and is treated as a plain path. It is only drawn for
        // folders below C:\App, which the trees cover anyway.
        if (text.find(u"*.") == std::u16string::npos) {
            if (auto path = NormalisedPath(text)) {
                scope.exact.push_back(*path);
            }
            continue;
        }
        const std::size_t slash = text.rfind(u'\\');
        auto folder = NormalisedPath(text.substr(0, slash + 1));
        // Patterns on these folders add no scope, so a file deleted only because of one of them
        // makes the test fail.
        if (!folder || IsVolumeRoot(*folder) || IsInsideFolder(*folder, u"C:\\Windows") ||
            SamePath(*folder, u"C:\\Program Files")) {
            continue;
        }
        // A <RECURSIVE> marker widens nothing. For C:\Outside\*.*<RECURSIVE> the model allows
        // C:\Outside\other.txt, but not C:\Outside\Linked\precious.doc one folder further down.
        scope.patterns.emplace_back(*folder, text.substr(slash + 1));
    }
    for (const auto& keep : keeps) {
        if (keep.find(u"*.") != std::u16string::npos) {
            scope.keptPatterns.emplace_back(std::u16string(ParentOf(keep)),
                                            std::u16string(LeafOf(keep)));
        } else {
            scope.keptFiles.push_back(keep);
        }
    }
    return scope;
}

TEST(EngineProperty, NothingOutsideTheEntriesAndTheirScopeAndNothingKeptIsEverDeleted) {
    // Every seed gets a fresh system and fresh companions, so no run depends on the one before it.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        RandomInstallation installation(seed);
        FakeWindows os;
        RecordingCompanions companions(os.Os());
        os.resources[20] = TranslationResource();
        const std::u16string copy =
            u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-1\\OmbrixUn.exe";
        os.moduleFileName = copy;
        os.AddFile(copy, {'M', 'Z'});
        os.AddFolder(u"C:\\Program Files");
        os.wow64 = installation.Chance(50);
        installation.Lay(os);
        // About one file in ten cannot be deleted because it is in use. Such a file still exists
        // afterwards and is passed over by the check below.
        for (const auto& file : installation.files()) {
            if (installation.Chance(10)) {
                os.FailPath(FakeWindows::Call::DeleteFile, file, kErrorSharingViolation);
            }
        }
        const auto entries = installation.Entries();
        const auto keeps = installation.Keeps();
        std::u16string text = u"<PROGRAMINFO>\r\nNAME:Random\r\nREMPROGFOLDER:";
        text += installation.Chance(50) ? u"1" : u"0";
        text += installation.Chance(20) ? u"\r\n64BITMODE:1" : u"";
        text += u"\r\n</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n";
        for (const auto& entry : entries) {
            text += entry + u"\r\n";
        }
        for (const auto& keep : keeps) {
            text += u"KEEP:" + keep + u"\r\n";
        }
        text += u"</UNINSTALLFILES>\r\n";
        const std::u16string definition = u"C:\\App\\ombrixun.dat";
        os.AddTextFile(definition, text);
        companions.removeRemaining = installation.Chance(70);

        // Taken after the last file is written and before the run starts, so the comparison covers
        // the definition too.
        const std::vector<std::u16string> before = os.AllPaths();
        os.commandLine = u"\"" + copy + u"\" " + definition +
                         (installation.Chance(50) ? u" /SILENT /PR" : u" /SILENT") +
                         u" /PP /RUNFROMUN";
        EngineSteps steps(os.Os(), companions);
        try {
            (void)StartUninstaller(os.Os(), steps);
        } catch (const FakeExit& exit) {
            // Files in use and refused entries are no errors of the uninstall: every random case
            // must still end with 0.
            EXPECT_EQ(exit.code, 0u);
        }

        const Scope scope = ScopeOf(entries, keeps);
        for (const auto& path : before) {
            if (os.Exists(path)) {
                continue;
            }
            // Checked for each deleted path even if an entry names it, because a keep outranks an
            // entry.
            EXPECT_FALSE(scope.Kept(path)) << "kept but deleted: " << ToUtf8(path);
            EXPECT_TRUE(scope.Allows(path) || SamePath(path, definition))
                << "deleted outside every entry's scope: " << ToUtf8(path);
        }
        // Looked at directly as well, so that following the junction is caught without relying on
        // the model.
        EXPECT_TRUE(os.Exists(u"C:\\Outside\\Linked\\precious.doc"));
        EXPECT_TRUE(os.Exists(u"C:\\Outside\\Linked\\In\\deep.doc"));
        // Stops at the first seed that fails and prints its definition and the state of the
        // system, so the output belongs to one case and is not buried under later ones.
        if (HasFailure()) {
            std::cerr << ToUtf8(text) << os.Dump();
            return;
        }
    }
}

} // namespace
} // namespace ombrix::test
