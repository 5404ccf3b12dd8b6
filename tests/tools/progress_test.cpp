// The progress line's timing on a clock the test moves: nothing during the
// first two seconds, then a line at most twice a second, and never when its
// standard error is not a terminal.
#include "progress.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

void drawBall(const Ball&) {}

namespace {

ProgressLine::Clock::time_point fakeNow;

ProgressLine::Clock::time_point readFakeClock() {
    return fakeNow;
}

void advance(double seconds) {
    fakeNow += std::chrono::duration_cast<ProgressLine::Clock::duration>(
        std::chrono::duration<double>(seconds));
}

// What the line writes while `step` runs.
template <typename Step> std::string written(Step step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

struct ProgressCase {
    const char* name;
    uint32_t runs;
    bool boardsTaken; // --jobs: the line counts boards taken, not frames
};

void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgressTiming : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTiming, WaitsTwoSecondsThenRewritesTwiceASecond) {
    const ProgressCase c = GetParam();
    RunOptions options;
    options.balls = 1000;
    options.runs = c.runs;
    options.runsGiven = c.runs > 1;
    fakeNow = {};
    capturedTotal = 250;
    ProgressLine line(options, true, readFakeClock);
    line.restart();
    // One step of the run: a frame at the line's period, or a board taken.
    uint64_t frames = 0;
    const auto step = [&] {
        return written([&] {
            if (c.boardsTaken) {
                line.boardTaken(1);
            } else {
                line.frameDone(frames += 1024);
            }
        });
    };

    advance(1.99);
    EXPECT_EQ(step(), "") << "a run shorter than two seconds shows nothing";
    advance(0.02);
    const std::string first = step();
    EXPECT_EQ(first.rfind("\rpegdrop-sim: ", 0), 0u) << first;
    EXPECT_NE(first.find(" 0:02 elapsed"), std::string::npos) << first;
    advance(0.49);
    EXPECT_EQ(step(), "") << "rewritten at most twice a second";
    advance(0.02);
    EXPECT_NE(step(), "");
}

INSTANTIATE_TEST_SUITE_P(Studies, ProgressTiming,
                         testing::Values(ProgressCase{"OneRun", 1, false},
                                         ProgressCase{"RunsInTurn", 3, false},
                                         ProgressCase{"RunsOnThreads", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressLine, WritesNothingWhenNotShownHoweverLongTheRun) {
    RunOptions options;
    options.runs = 3;
    fakeNow = {};
    ProgressLine line(options, false, readFakeClock);
    line.restart();
    advance(3600);
    EXPECT_EQ(written([&] {
                  line.frameDone(1024);
                  line.boardTaken(1);
                  line.finish(2048);
                  line.end(2048);
              }),
              "");
}

} // namespace
