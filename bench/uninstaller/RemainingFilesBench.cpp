// The remaining-files pass and the keep list at one size and at ten times it, over the
// in-memory Windows: an installation whose files were all left behind (none of them listed),
// a keep list naming a tenth of them plainly and some folders by pattern, junk in some folders,
// and a silent uninstall with "/PR" whose answer is to delete. The engine lists everything,
// tidies the junk, asks, and deletes every file the keep list does not name. Prints the times
// and their ratio (goal: at most 12 for ten times the sizes, so no step grows faster than the
// installation).
//
//   build/bin/bench_remaining_files [FILES] [FOLDERS]       (defaults 20000 2000)
#include "FakeWindows.h"
#include "core/EngineOnlyCompanions.h"
#include "core/EngineSteps.h"
#include "core/StartUninstaller.h"
#include "core/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace ombrix;

// The installation's files in hashed tables, so that every call costs the same at any size and
// the times measure the engine, not the ordered tables of the unit tests' fake. Everything else
// (the definition file, the running copy, the registry) stays with the fake.
class HashedInstallation : public test::FakeWindows {
public:
    void AddTree(const std::u16string& path, bool folder) {
        const std::u16string key = ToUpper(path);
        attributes_[key] = folder ? kAttrDirectory : kAttrArchive;
        const std::size_t slash = key.rfind(u'\\');
        children_[key.substr(0, slash)][key.substr(slash + 1)] = path.substr(slash + 1);
    }
    std::size_t Count() const { return attributes_.size(); }

    Result<std::uint32_t> GetAttributes(const std::u16string& path) override {
        auto it = attributes_.find(ToUpper(path));
        if (it == attributes_.end()) {
            return FakeWindows::GetAttributes(path);
        }
        return it->second;
    }
    Status SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
        auto it = attributes_.find(ToUpper(path));
        if (it == attributes_.end()) {
            return FakeWindows::SetAttributes(path, attributes);
        }
        it->second = (it->second & kAttrDirectory) | (attributes & ~kAttrDirectory);
        return Status::Success();
    }
    Status DeleteFile(const std::u16string& path) override {
        const std::u16string key = ToUpper(path);
        auto it = attributes_.find(key);
        if (it == attributes_.end()) {
            return FakeWindows::DeleteFile(path);
        }
        if ((it->second & (kAttrDirectory | kAttrReadOnly)) != 0) {
            return Status::Failure(kErrorAccessDenied);
        }
        Forget(key);
        return Status::Success();
    }
    Status RemoveDirectory(const std::u16string& path) override {
        const std::u16string key = ToUpper(path);
        auto it = attributes_.find(key);
        if (it == attributes_.end()) {
            return FakeWindows::RemoveDirectory(path);
        }
        if ((it->second & kAttrDirectory) == 0) {
            return Status::Failure(267);
        }
        auto children = children_.find(key);
        if (children != children_.end() && !children->second.empty()) {
            return Status::Failure(145);
        }
        Forget(key);
        return Status::Success();
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::u16string& folder) override {
        const std::u16string key = ToUpper(folder);
        if (attributes_.find(key) == attributes_.end()) {
            return FakeWindows::ListFolder(folder);
        }
        std::vector<FolderEntry> entries;
        if (auto children = children_.find(key); children != children_.end()) {
            for (const auto& [upper, name] : children->second) {
                entries.push_back({name, attributes_[key + u"\\" + upper]});
            }
        }
        return entries;
    }

private:
    void Forget(const std::u16string& key) {
        attributes_.erase(key);
        children_.erase(key);
        const std::size_t slash = key.rfind(u'\\');
        children_[key.substr(0, slash)].erase(key.substr(slash + 1));
    }

    std::unordered_map<std::u16string, std::uint32_t> attributes_;
    // folder (upper case) -> name (upper case) -> name as written
    std::unordered_map<std::u16string, std::unordered_map<std::u16string, std::u16string>>
        children_;
};

class DeleteRemaining : public EngineOnlyCompanions {
public:
    using EngineOnlyCompanions::EngineOnlyCompanions;
    bool AskRemoveRemainingFiles(UninstallerState&,
                                 const std::vector<std::u16string>& paths) override {
        asked = paths.size();
        return true;
    }
    std::size_t asked = 0;
};

struct Outcome {
    double seconds = 0;
    std::size_t asked = 0;
    std::size_t left = 0;
};

void Lay(HashedInstallation& os, std::size_t files, std::size_t folders) {
    std::ifstream in(OMBRIX_TRANSLATION_FILE, std::ios::binary);
    os.resources[20] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::u16string copy = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-1\\OmbrixUn.exe";
    os.moduleFileName = copy;
    os.AddFile(copy, {'M', 'Z'});
    std::vector<std::u16string> folderPaths;
    for (std::size_t i = 0; i < folders; ++i) {
        const std::u16string top = u"C:\\App\\t" + ToDecimal(static_cast<long long>(i % 100));
        if (i < 100) {
            os.AddTree(top, true);
        }
        folderPaths.push_back(top + u"\\f" + ToDecimal(static_cast<long long>(i)));
        os.AddTree(folderPaths.back(), true);
        if (i % 10 == 0) {
            os.AddTree(folderPaths.back() + u"\\Thumbs.db", false);
        }
    }
    std::u16string definition = u"<PROGRAMINFO>\r\nNAME:Bench\r\n</PROGRAMINFO>\r\n"
                                u"<UNINSTALLFILES>\r\nC:\\App\\listed.txt\r\n";
    for (std::size_t i = 0; i < files; ++i) {
        const std::u16string path = folderPaths[i % folders] + u"\\file" +
                                    ToDecimal(static_cast<long long>(i)) +
                                    (i % 7 == 0 ? u".txt" : u".dat");
        os.AddTree(path, false);
        if (i % 10 == 3) {
            definition += u"KEEP:" + path + u"\r\n";
        }
    }
    for (std::size_t i = 0; i < folders; i += 10) {
        definition += u"KEEP:" + folderPaths[i] + u"\\*.txt\r\n";
    }
    definition += u"</UNINSTALLFILES>\r\n";
    os.AddTree(u"C:\\App", true);
    os.AddTextFile(u"C:\\App\\ombrixun.dat", definition);
    os.commandLine = u"\"" + copy + u"\" C:\\App\\ombrixun.dat /SILENT /PR /PP /RUNFROMUN";
}

Outcome Run(std::size_t files, std::size_t folders) {
    HashedInstallation os;
    Lay(os, files, folders);
    DeleteRemaining companions(os.Os());
    EngineSteps steps(os.Os(), companions);
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)StartUninstaller(os.Os(), steps);
    } catch (const test::FakeExit& exit) {
        if (exit.code != 0) {
            std::fprintf(stderr, "the uninstall ended with code %u\n%s", exit.code,
                         os.Dump().c_str());
            std::exit(1);
        }
    }
    const auto end = std::chrono::steady_clock::now();
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(end - start).count();
    outcome.asked = companions.asked;
    outcome.left = os.Count();
    return outcome;
}

} // namespace

// The least any removal of the same tree does: list it all, then delete every file and remove
// every folder, deepest first, with no keep list, no junk and no question.
double Baseline(std::size_t files, std::size_t folders) {
    HashedInstallation os;
    Lay(os, files, folders);
    const auto start = std::chrono::steady_clock::now();
    std::vector<FolderEntry> all;
    std::vector<std::u16string> pending = {u"C:\\App"};
    while (!pending.empty()) {
        const std::u16string folder = pending.back();
        pending.pop_back();
        auto entries = os.ListFolder(folder);
        for (const auto& entry : entries.value()) {
            all.push_back({folder + u"\\" + entry.name, entry.attributes});
            if ((entry.attributes & kAttrDirectory) != 0) {
                pending.push_back(all.back().name);
            }
        }
    }
    std::sort(all.begin(), all.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.name.size() > b.name.size();
    });
    for (const auto& entry : all) {
        if ((entry.attributes & kAttrDirectory) != 0) {
            (void)os.RemoveDirectory(entry.name);
        } else {
            (void)os.DeleteFile(entry.name);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main(int argc, char** argv) {
    const std::size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const std::size_t folders = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2000;
    (void)Run(files / 10, folders / 10); // warm-up
    // Interleaved, medians of five: the machine's other work falls on both sizes alike.
    Outcome one;
    Outcome ten;
    std::vector<double> oneTimes;
    std::vector<double> tenTimes;
    std::vector<double> oneBare;
    std::vector<double> tenBare;
    for (int run = 0; run < 5; ++run) {
        one = Run(files, folders);
        oneTimes.push_back(one.seconds);
        oneBare.push_back(Baseline(files, folders));
        ten = Run(files * 10, folders * 10);
        tenTimes.push_back(ten.seconds);
        tenBare.push_back(Baseline(files * 10, folders * 10));
    }
    one.seconds = Median(oneTimes);
    ten.seconds = Median(tenTimes);
    const double bareOne = Median(oneBare);
    const double bareTen = Median(tenBare);
    std::printf("%zu files, %zu folders, %zu kept: %.3f s (%zu remaining paths asked about, "
                "%zu left)\n",
                files, folders, files / 10 + folders / 10, one.seconds, one.asked, one.left);
    std::printf("%zu files, %zu folders, %zu kept: %.3f s (%zu remaining paths asked about, "
                "%zu left)\n",
                files * 10, folders * 10, files + folders, ten.seconds, ten.asked, ten.left);
    std::printf("ratio %.2f for ten times the sizes (goal <= 12)\n", ten.seconds / one.seconds);
    std::printf("bare listing and deletion of the same trees: %.3f s and %.3f s, ratio %.2f; the "
                "uninstall takes %.1fx and %.1fx of it\n",
                bareOne, bareTen, bareTen / bareOne, one.seconds / bareOne, ten.seconds / bareTen);
    // The floor grows faster than the tree once the tables no longer fit the processor's
    // caches; what the uninstall does beyond it is the engine's own work.
    std::printf("the uninstall beyond that floor: %.3f s and %.3f s, ratio %.2f\n",
                one.seconds - bareOne, ten.seconds - bareTen,
                (ten.seconds - bareTen) / (one.seconds - bareOne));
    return 0;
}
