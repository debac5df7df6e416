#include "ui/ProgressPosition.h"

#include <algorithm>

namespace ombrix {

namespace {

constexpr double kStepsShare = 0.25;
constexpr double kFilesShare = 1.0 - kStepsShare;

double Fraction(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return 0.0;
    }
    return static_cast<double>(std::min(done, total)) / static_cast<double>(total);
}

} // namespace

int ProgressPosition::Update(const ProgressCounts& counts) {
    double fraction = kStepsShare * Fraction(counts.stepsDone, counts.stepsTotal) +
                      kFilesShare * Fraction(counts.filesDone, counts.filesTotal);
    if (counts.stepsTotal > 0 && counts.stepsDone >= counts.stepsTotal) {
        fraction = 1.0;
    }
    const int position = static_cast<int>(fraction * kRange + 0.5);
    position_ = std::clamp(position, position_, kRange);
    return position_;
}

} // namespace ombrix
