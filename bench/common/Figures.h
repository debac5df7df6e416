#pragma once

#include <QStringList>
#include <algorithm>
#include <vector>

// What the benchmarks share in reading their runs.
namespace BenchFigures {

// The middle value of the runs (0 for none).
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The number after "--iterations" in the program's arguments, at least `least`; `fallback`
// when it is not given.
inline int iterationsOption(const QStringList& args, int fallback, int least) {
    const qsizetype at = args.indexOf(QStringLiteral("--iterations"));
    if (at > 0 && at + 1 < args.size()) {
        return std::max(least, args[at + 1].toInt());
    }
    return fallback;
}

} // namespace BenchFigures
