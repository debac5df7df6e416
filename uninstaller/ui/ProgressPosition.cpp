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

double ProgressPosition::FilePart(std::uint64_t done) const {
    // What is left of the file part, shared over what was left of the work at the base.
    const std::uint64_t since = done > doneAtBase_ ? done - doneAtBase_ : 0;
    const std::uint64_t left = totalSeen_ > doneAtBase_ ? totalSeen_ - doneAtBase_ : 0;
    return fileBase_ + (1.0 - fileBase_) * Fraction(since, left);
}

int ProgressPosition::Update(const ProgressCounts& counts) {
    const std::uint64_t done = std::min(counts.filesDone, counts.filesTotal);
    if (counts.filesTotal != totalSeen_) {
        // The base is where the file part stood at the last counts: what was done since then
        // belongs to the work as it is known now.
        fileBase_ = totalSeen_ == 0 ? 0.0 : FilePart(doneSeen_);
        doneAtBase_ = totalSeen_ == 0 ? 0 : std::min(doneSeen_, counts.filesTotal);
        totalSeen_ = counts.filesTotal;
    }
    doneSeen_ = std::max(doneSeen_, done);
    double fraction =
        kStepsShare * Fraction(counts.stepsDone, counts.stepsTotal) + kFilesShare * FilePart(done);
    if (counts.stepsTotal > 0 && counts.stepsDone >= counts.stepsTotal) {
        fraction = 1.0;
    }
    const int position = static_cast<int>(fraction * kRange + 0.5);
    position_ = std::clamp(position, position_, kRange);
    return position_;
}

} // namespace ombrix
