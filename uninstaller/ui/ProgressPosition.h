#pragma once

#include "core/UninstallProgress.h"

namespace ombrix {

// Where the bar under "Please wait..." stands while the engine works, in 1/kRange of its length.
//
// A quarter of the bar belongs to the engine's steps and three quarters to the file entries,
// since removing files is where a large uninstall spends its time:
//     position = kRange * (1/4 * stepsDone / stepsTotal + 3/4 * filesDone / filesTotal)
// The file part counts once the engine has listed the entries (filesTotal above 0); the bar is
// full when every step is done. It never moves back, even when a count grows (a later listing
// adds entries): it then waits until the work catches up with it.
class ProgressPosition {
public:
    static constexpr int kRange = 10000;

    // The new position for these counts.
    int Update(const ProgressCounts& counts);
    [[nodiscard]] int Position() const { return position_; }

private:
    int position_ = 0;
};

} // namespace ombrix
