#pragma once

#include "core/UninstallProgress.h"

#include <cstdint>

namespace ombrix {

// Counts the engine's steps and file entries and tells the progress sink at every step boundary
// and every 100 files. Without a sink (silent mode) it tells nobody.
class EngineProgress {
public:
    EngineProgress(UninstallProgress* sink, std::uint32_t stepsTotal);

    void StepDone();
    // More file entries became known (the file list, an expanded folder, remaining files).
    void AddFiles(std::uint64_t count);
    void FileDone();
    [[nodiscard]] const ProgressCounts& counts() const { return counts_; }

private:
    void Report();

    UninstallProgress* sink_;
    ProgressCounts counts_;
    std::uint64_t reportedFiles_ = 0;
};

} // namespace ombrix
