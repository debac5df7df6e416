#pragma once

#include "core/UninstallProgress.h"

#include <cstdint>

namespace ombrix {

// Where the bar under "Please wait..." stands while the engine works, in 1/kRange of its length.
//
// A quarter of the bar belongs to the engine's steps and three quarters to its file work (file
// entries handled and folders listed), since removing files is where a large uninstall spends
// its time:
//     position = kRange * (1/4 * stepsDone / stepsTotal + 3/4 * file part)
// While the file work known stays the same, the file part is filesDone / filesTotal. Listings
// find more work as they go; the file part then keeps what it has reached and shares the rest of
// its length out over the work still to do, so the bar never moves back and moves on with every
// unit done instead of waiting until the work catches up with a fraction that fell. The bar is
// full when every step is done.
class ProgressPosition {
public:
    static constexpr int kRange = 10000;

    // The new position for these counts.
    int Update(const ProgressCounts& counts);
    [[nodiscard]] int Position() const { return position_; }

private:
    [[nodiscard]] double FilePart(std::uint64_t done) const;

    int position_ = 0;
    // The file part when the file work known last changed, and the counts then; the counts of
    // the last update.
    double fileBase_ = 0.0;
    std::uint64_t doneAtBase_ = 0;
    std::uint64_t doneSeen_ = 0;
    std::uint64_t totalSeen_ = 0;
};

} // namespace ombrix
