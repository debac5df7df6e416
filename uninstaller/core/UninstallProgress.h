#pragma once
#include <cstdint>
// Where the removal engine tells how far it is. Called on the window thread; an implementation
// that draws keeps the windows responsive (it pumps messages) and never blocks.
struct ProgressCounts {
    std::uint32_t stepsDone = 0; // engine steps finished of stepsTotal
    std::uint32_t stepsTotal = 0;
    std::uint64_t filesDone = 0; // file entries handled and folders listed of filesTotal known
    std::uint64_t filesTotal = 0;
};
class UninstallProgress {
public:
    virtual ~UninstallProgress() = default;
    virtual void Report(const ProgressCounts& counts) = 0;
};
