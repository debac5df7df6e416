// Parses a generated definition file of 100,000 entries (UTF-16LE with mark, as installations
// write it) and compares with the baseline of decoding the same bytes and splitting them into
// lines. Prints both times and the ratio; the goal is a ratio of at most 2.
#include "core/DefinitionFile.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 100000;
// Each measurement keeps the fastest of this many rounds.
constexpr int kRounds = 7;

std::vector<std::uint8_t> MakeDefinitionFile() {
    std::u16string text = u"<PROGRAMINFO>\r\nNAME:Bench App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n"
                          u"<UNINSTALLFILES>\r\n";
    // 80,000 of the entries are files; the remaining 20,000 go to the registry section below.
    const int files = kEntries * 8 / 10;
    for (int i = 0; i < files; ++i) {
        // The folder number cycles through 0 to 96 while the file number keeps growing, so paths
        // stay unique: i = 100 gives Folder 3\file100.dat.
        text += u"C:\\Program Files\\Bench App\\Data\\Folder " + ombrix::ToDecimal(i % 97) +
                u"\\file" + ombrix::ToDecimal(i) + u".dat\r\n";
        // Adds 80 KEEP lines, for i = 0, 1000, up to 79000, on top of the kEntries count.
        if (i % 1000 == 0) {
            text +=
                u"KEEP:C:\\Program Files\\Bench App\\keep" + ombrix::ToDecimal(i) + u".ini\r\n";
        }
    }
    text += u"</UNINSTALLFILES>\r\n<REGISTRY>\r\n";
    // Counting on from 80,000 gives 5,000 entries of each of the four kinds; i = 80002, for
    // example, sets V80002 to 80002.
    for (int i = files; i < kEntries; ++i) {
        const std::u16string n = ombrix::ToDecimal(i);
        switch (i % 4) {
        case 0:
            text += u"DELETEKEY:HKLM\\Software\\Bench\\Key" + n + u"\r\n";
            break;
        case 1:
            text += u"DELETEVALUE:HKCU\\Software\\Bench<VALUE>Value" + n + u"\r\n";
            break;
        case 2:
            text += u"SETKEYVALUE:[64BIT]HKLM\\Software\\Bench<VALUE>V" + n + u"<TO>" + n +
                    u"<TYPE>DWORD\r\n";
            break;
        default:
            text += u"CREATEKEY:HKLM\\Software\\Bench\\Created" + n + u"\r\n";
        }
    }
    text += u"</REGISTRY>\r\n<MISCELLANEOUS>\r\nLANGUAGE:100\r\n</MISCELLANEOUS>\r\n";
    return ombrix::EncodeUtf16LeWithMark(text);
}

// Other work on the machine can only lengthen a round, so the minimum is the steadiest estimate.
// The work runs kRounds times and must not use up its input.
template <typename F> double BestSeconds(F&& work) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main() {
    const auto bytes = MakeDefinitionFile();
    // Both measurements add to this and the exit code reads it, so the compiler cannot drop their
    // results as unused.
    std::size_t sink = 0;

    const double baseline = BestSeconds([&] {
        const auto file = ombrix::ParseTextFile(bytes);
        sink += file.lines.size();
    });
    const double parse = BestSeconds([&] {
        // Decoded afresh in every round because the lines are moved into the model. The parse time
        // therefore includes the baseline's work: 10 ms against 15 ms gives 1.50x.
        auto file = ombrix::ParseTextFile(bytes);
        ombrix::UninstallModel model;
        ombrix::SplitDefinitionLines(std::move(file.lines), model);
        // Keys are parsed only once the sections have been found.
        const bool ok =
            ombrix::FindSections(model) && ombrix::ParseDefinitionKeys(model, [] { return 0.0; });
        sink += ok ? model.fileList.size() + model.setKeyValues.size() : 0;
    });

    std::printf("definition file: %d entries, %zu bytes\n", kEntries, bytes.size());
    std::printf("read + split into lines: %8.2f ms\n", baseline * 1000.0);
    std::printf("read + full parse:       %8.2f ms\n", parse * 1000.0);
    std::printf("ratio: %.2fx (goal <= 2x)\n", parse / baseline);
    return sink == 0 ? 1 : 0;
}
