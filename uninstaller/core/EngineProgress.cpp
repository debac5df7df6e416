/*
 * Keeps running totals of steps and file work and passes them to the sink, limiting file reports
 * by count and by time. Each report, including one from a finished step, restarts both limits.
 */
#include "core/EngineProgress.h"

#include <algorithm>

namespace ombrix {

namespace {

constexpr std::uint64_t kFilesBetweenReports = 100;
constexpr std::uint32_t kMillisecondsBetweenReports = 100;

} // namespace

EngineProgress::EngineProgress(UninstallProgress* sink, std::uint32_t stepsTotal, Clock clock)
    : sink_(sink), clock_(std::move(clock)) {
    counts_.stepsTotal = stepsTotal;
    if (clock_) {
        reportedAt_ = clock_();
    }
}

bool EngineProgress::Due() const {
    // Unsigned difference: right across the tick count's wrap-around too.
    return clock_ && clock_() - reportedAt_ >= kMillisecondsBetweenReports;
}

void EngineProgress::FolderListed(std::uint64_t entriesFound, std::uint64_t subfoldersToList) {
    // The total grows before the folder counts as done, because FileDone caps done at the total.
    // After AddFiles(1), a listing of 3 entries and 2 subfolders gives 1 of 6.
    counts_.filesTotal += entriesFound + subfoldersToList;
    FileDone();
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
    if (counts_.filesDone - reportedFiles_ >= kFilesBetweenReports || Due()) {
        Report();
    }
}

void EngineProgress::Report() {
    // Both marks move before the sink runs, so they already stand for this report while it works.
    reportedFiles_ = counts_.filesDone;
    if (clock_) {
        reportedAt_ = clock_();
    }
    if (sink_ != nullptr) {
        sink_->Report(counts_);
    }
}

} // namespace ombrix
