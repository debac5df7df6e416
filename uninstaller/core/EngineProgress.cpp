#include "core/EngineProgress.h"

#include <algorithm>

namespace ombrix {

namespace {

constexpr std::uint64_t kFilesBetweenReports = 100;

} // namespace

EngineProgress::EngineProgress(UninstallProgress* sink, std::uint32_t stepsTotal) : sink_(sink) {
    counts_.stepsTotal = stepsTotal;
}

void EngineProgress::StepDone() {
    counts_.stepsDone = std::min(counts_.stepsDone + 1, counts_.stepsTotal);
    Report();
}

void EngineProgress::AddFiles(std::uint64_t count) {
    counts_.filesTotal += count;
}

void EngineProgress::FileDone() {
    counts_.filesDone = std::min(counts_.filesDone + 1, counts_.filesTotal);
    if (counts_.filesDone - reportedFiles_ >= kFilesBetweenReports) {
        Report();
    }
}

void EngineProgress::Report() {
    reportedFiles_ = counts_.filesDone;
    if (sink_ != nullptr) {
        sink_->Report(counts_);
    }
}

} // namespace ombrix
