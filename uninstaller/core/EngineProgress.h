#pragma once

#include "core/UninstallProgress.h"

#include <cstdint>
#include <functional>

namespace ombrix {

// Counts the engine's steps and file entries and tells the progress sink at every step boundary,
// every 100 files and, given a clock (milliseconds), whenever 100 ms have passed since it last
// told it: the sink is the question window, which works off its messages at each report, so it
// keeps painting and moving however slowly files go. Without a sink (silent mode) it tells
// nobody.
class EngineProgress {
public:
    using Clock = std::function<std::uint32_t()>;

    EngineProgress(UninstallProgress* sink, std::uint32_t stepsTotal, Clock clock = {});

    void StepDone();
    // More file entries became known (the file list, an expanded folder, remaining files).
    void AddFiles(std::uint64_t count);
    void FileDone();
    // Work that counts no files (listing a folder ...): the same counts again once 100 ms have
    // passed.
    void Heartbeat();
    [[nodiscard]] const ProgressCounts& counts() const { return counts_; }

private:
    void Report();
    [[nodiscard]] bool Due() const;

    UninstallProgress* sink_;
    ProgressCounts counts_;
    Clock clock_;
    std::uint64_t reportedFiles_ = 0;
    std::uint32_t reportedAt_ = 0;
};

} // namespace ombrix
