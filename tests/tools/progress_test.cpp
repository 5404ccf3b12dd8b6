// The progress line's timing on a clock the test moves: nothing during the
// first two seconds, then a line at most twice a second, whatever it follows
// (frames, boards, this board's distribution, --board-only's rows), and never
// when its standard error is not a terminal.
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

// What the line is told at each step.
enum class Step {
    Frames,      // a board's frames
    BoardsTaken, // --jobs: boards taken, not frames
    BoardWork,   // pieces of this board's distribution, before any board
    Rows,        // --board-only: the boards of a range's rows
};

struct ProgressCase {
    const char* name;
    uint32_t runs;
    Step step;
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
    options.jobs = c.step == Step::BoardsTaken ? 2 : 1;
    options.boardOnly = c.step == Step::Rows;
    fakeNow = {};
    capturedTotal = 250;
    ProgressLine line(options, true, readFakeClock);
    if (c.step == Step::Frames || c.step == Step::BoardsTaken) {
        line.restart();
    }
    // One step of the run: a frame at the line's period, a board taken, a
    // piece of the distribution or a row.
    uint64_t frames = 0;
    const auto step = [&] {
        return written([&] {
            switch (c.step) {
            case Step::Frames:
                line.frameDone(frames += 1024);
                break;
            case Step::BoardsTaken:
                line.boardTaken(1);
                break;
            case Step::BoardWork:
                line.boardWork();
                break;
            case Step::Rows:
                line.rowDone(1, 3);
                break;
            }
        });
    };

    advance(1.99);
    EXPECT_EQ(step(), "") << "a run shorter than two seconds shows nothing";
    advance(0.02);
    const std::string first = step();
    EXPECT_EQ(first.rfind("\rpegdrop-sim: ", 0), 0u) << first;
    EXPECT_NE(first.find(" 0:02 elapsed"), std::string::npos) << first;
    if (c.step == Step::BoardWork) {
        EXPECT_NE(first.find(" 0 of 1000 balls counted, 0.0%"), std::string::npos)
            << "nothing is counted before the first board: " << first;
    }
    advance(0.49);
    EXPECT_EQ(step(), "") << "rewritten at most twice a second";
    advance(0.02);
    EXPECT_NE(step(), "");
}

INSTANTIATE_TEST_SUITE_P(Studies, ProgressTiming,
                         testing::Values(ProgressCase{"OneRun", 1, Step::Frames},
                                         ProgressCase{"RunsInTurn", 3, Step::Frames},
                                         ProgressCase{"RunsOnThreads", 3, Step::BoardsTaken},
                                         ProgressCase{"BeforeTheFirstBoard", 3, Step::BoardWork},
                                         ProgressCase{"BoardOnlyRows", 1, Step::Rows}),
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
                  line.boardWork();
                  line.rowDone(1, 3);
                  line.finish(2048);
                  line.end(2048);
              }),
              "");
}

} // namespace
