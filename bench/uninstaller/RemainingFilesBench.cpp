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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace ombrix;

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

Outcome Run(std::size_t files, std::size_t folders) {
    test::FakeWindows os;
    std::ifstream in(OMBRIX_TRANSLATION_FILE, std::ios::binary);
    os.resources[20] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::u16string copy = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-1\\OmbrixUn.exe";
    os.moduleFileName = copy;
    os.AddFile(copy, {'M', 'Z'});
    std::vector<std::u16string> folderPaths;
    for (std::size_t i = 0; i < folders; ++i) {
        folderPaths.push_back(u"C:\\App\\t" + ToDecimal(static_cast<long long>(i % 100)) + u"\\f" +
                              ToDecimal(static_cast<long long>(i)));
        os.AddFolder(folderPaths.back());
        if (i % 10 == 0) {
            os.AddFile(folderPaths.back() + u"\\Thumbs.db", {'x'});
        }
    }
    std::u16string definition = u"<PROGRAMINFO>\r\nNAME:Bench\r\n</PROGRAMINFO>\r\n"
                                u"<UNINSTALLFILES>\r\nC:\\App\\listed.txt\r\n";
    for (std::size_t i = 0; i < files; ++i) {
        const std::u16string path = folderPaths[i % folders] + u"\\file" +
                                    ToDecimal(static_cast<long long>(i)) +
                                    (i % 7 == 0 ? u".txt" : u".dat");
        os.AddFile(path, {'x'});
        if (i % 10 == 3) {
            definition += u"KEEP:" + path + u"\r\n";
        }
    }
    for (std::size_t i = 0; i < folders; i += 10) {
        definition += u"KEEP:" + folderPaths[i] + u"\\*.txt\r\n";
    }
    definition += u"</UNINSTALLFILES>\r\n";
    os.AddTextFile(u"C:\\App\\ombrixun.dat", definition);
    os.commandLine = u"\"" + copy + u"\" C:\\App\\ombrixun.dat /SILENT /PR /PP /RUNFROMUN";

    DeleteRemaining companions(os.Os());
    EngineSteps steps(os.Os(), companions);
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)StartUninstaller(os.Os(), steps);
    } catch (const test::FakeExit&) {
    }
    const auto end = std::chrono::steady_clock::now();
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(end - start).count();
    outcome.asked = companions.asked;
    outcome.left = os.Below(u"C:\\App").size();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const std::size_t folders = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2000;
    (void)Run(files / 10, folders / 10); // warm-up
    const Outcome one = Run(files, folders);
    const Outcome ten = Run(files * 10, folders * 10);
    std::printf("%zu files, %zu folders, %zu kept: %.3f s (%zu remaining paths asked about, "
                "%zu left)\n",
                files, folders, files / 10 + folders / 10, one.seconds, one.asked, one.left);
    std::printf("%zu files, %zu folders, %zu kept: %.3f s (%zu remaining paths asked about, "
                "%zu left)\n",
                files * 10, folders * 10, files + folders, ten.seconds, ten.asked, ten.left);
    std::printf("ratio %.2f for ten times the sizes (goal <= 12)\n", ten.seconds / one.seconds);
    return 0;
}
