#pragma once

#include "core/UninstallProgress.h"

#include <cstdint>
#include <functional>

namespace ombrix {

// Counts the engine's steps and its file work and tells the progress sink at every step boundary,
// every 100 units of file work and, given a clock (milliseconds), whenever 100 ms have passed
// since it last told it: the sink is the question window, which works off its messages at each
// report, so it keeps painting and moving however slowly files go. Without a sink (silent mode)
// it tells nobody.
//
// File work is a file entry handled or a folder listed. A folder's listing is work like any
// other: 20,000 files in 2,000 folders take seconds to list on a busy machine before the first
// of them can go, and the bar would stand still for all that time if listing counted nothing.
class EngineProgress {
public:
    using Clock = std::function<std::uint32_t()>;

    EngineProgress(UninstallProgress* sink, std::uint32_t stepsTotal, Clock clock = {});

    void StepDone();
    // More file work became known (the file list, remaining files, a folder to list).
    void AddFiles(std::uint64_t count);
    void FileDone();
    // A folder known beforehand (AddFiles) was listed: one unit done, and what the listing found
    // becomes known, entries to handle and subfolders still to list.
    void FolderListed(std::uint64_t entriesFound, std::uint64_t subfoldersToList);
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
