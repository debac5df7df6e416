#include "ui/ProgressPosition.h"

#include "core/EngineProgress.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

constexpr int kFull = ProgressPosition::kRange;

TEST(ProgressPosition, StepsFillAQuarterAndFilesTheRest) {
    struct Case {
        ProgressCounts counts;
        int position;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},               // nothing known yet
        {{0, 10, 0, 0}, 0},              // started
        {{4, 10, 0, 0}, kFull / 10},     // 4 of 10 steps: 0.4 of a quarter
        {{4, 10, 0, 20000}, kFull / 10}, // the files are listed, none gone yet
        {{4, 10, 10000, 20000}, kFull / 10 + 3 * kFull / 8},
        {{5, 10, 20000, 20000}, kFull / 8 + 3 * kFull / 4},
        {{9, 10, 25000, 20000}, 9 * kFull / 40 + 3 * kFull / 4}, // counts past the total
        {{10, 10, 0, 0}, kFull},                                 // every step done: full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts.stepsDone << "/" << c.counts.stepsTotal << " "
                                        << c.counts.filesDone << "/" << c.counts.filesTotal);
        ProgressPosition bar;
        EXPECT_EQ(bar.Update(c.counts), c.position);
    }
}

TEST(ProgressPosition, NeverMovesBackAndMovesWithEveryHundredFiles) {
    ProgressPosition bar;
    int last = 0;
    // A 20,000-file removal reported every 100 files: every report moves the bar on.
    for (std::uint64_t done = 100; done <= 20000; done += 100) {
        const int position = bar.Update({3, 12, done, 20000});
        EXPECT_GT(position, last) << done;
        last = position;
    }
    EXPECT_EQ(bar.Update({12, 12, 20000, 20000}), kFull);
}

TEST(ProgressPosition, WorkFoundLaterSharesOutTheRestOfTheBar) {
    ProgressPosition bar;
    EXPECT_EQ(bar.Update({3, 12, 10000, 20000}), kFull / 16 + 3 * kFull / 8);
    // A listing doubles the work known: the bar stays where it is ...
    EXPECT_EQ(bar.Update({3, 12, 10000, 40000}), kFull / 16 + 3 * kFull / 8);
    // ... and moves on with the work that follows, over what is left of its length: half of the
    // 30,000 entries left is half of the file part's other half.
    EXPECT_EQ(bar.Update({3, 12, 25000, 40000}), kFull / 16 + 9 * kFull / 16);
    EXPECT_EQ(bar.Update({3, 12, 40000, 40000}), kFull / 16 + 3 * kFull / 4);
    const int last = bar.Position();
    EXPECT_GE(bar.Update({3, 12, 100, 0}), last); // counts start over: still no step back
    EXPECT_EQ(bar.Update({12, 12, 40000, 40000}), kFull);
}

struct Reports : UninstallProgress {
    void Report(const ProgressCounts& counts) override { seen.push_back(counts.filesDone); }
    std::vector<std::uint64_t> seen;
};

TEST(EngineProgress, SlowFilesAndListingsStillReportEveryHundredMilliseconds) {
    Reports sink;
    std::uint32_t now = 0xFFFFFF00; // the tick count wraps around during the run
    EngineProgress progress(&sink, 10, [&now] { return now; });
    progress.AddFiles(20);
    for (int i = 0; i < 10; ++i) {
        now += 30; // a file that takes 30 ms
        progress.FileDone();
    }
    EXPECT_EQ(sink.seen, (std::vector<std::uint64_t>{4, 8}));
    // A listing is work done: each folder listed counts one, and what it found becomes known.
    sink.seen.clear();
    progress.FolderListed(10, 2); // 60 ms after the last report (file 8)
    now += 39;
    progress.FolderListed(10, 0);
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_EQ(progress.counts().filesDone, 12u);
    EXPECT_EQ(progress.counts().filesTotal, 42u);
    now += 1;
    progress.FolderListed(10, 0);
    EXPECT_EQ(sink.seen, (std::vector<std::uint64_t>{13}));
    EXPECT_EQ(progress.counts().filesTotal, 52u);
    // A fast listing reports every 100 folders, as files do.
    sink.seen.clear();
    progress.AddFiles(250);
    for (int i = 0; i < 250; ++i) {
        progress.FolderListed(0, 0);
    }
    EXPECT_EQ(sink.seen, (std::vector<std::uint64_t>{113, 213}));
}

} // namespace
} // namespace ombrix::test
