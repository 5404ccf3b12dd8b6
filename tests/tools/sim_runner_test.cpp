#include "runtool.h"

#include "ballpass.h"
#include "board.h"
#include "emit.h"
#include "frametime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <vector>

void drawBall(const Ball&) {}

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::string hex(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// What the runner should print, from the same frames run in this process
// and formatted with the C library's own %a.
struct Expected {
    uint64_t frames = 0;
    std::string bins;
    std::string emitClock;
    std::vector<std::string> slots;
};

Expected replay(unsigned seed, const std::vector<uint32_t>& times, uint64_t frames,
                int ballTarget) {
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    emitClock = 0.0f;
    std::srand(seed);
    layoutPegs();
    resetBalls();
    Expected e;
    while (frames != 0 ? e.frames < frames : capturedTotal < ballTarget) {
        frameMillis = toFrameMillis(times[e.frames % times.size()]);
        emitBall();
        stepBalls();
        ++e.frames;
    }
    e.bins = "bins:";
    for (int32_t count : binCounts) {
        e.bins += " " + std::to_string(count);
    }
    e.bins += " total: " + std::to_string(capturedTotal);
    e.emitClock = "emitClock: " + hex(emitClock);
    for (int i = 0; i < BallCapacity; ++i) {
        const Ball& b = balls[i];
        e.slots.push_back("slot " + std::to_string(i) + " active " + std::to_string(b.active) +
                          " " + hex(b.x) + " " + hex(b.y) + " " + hex(b.vx) + " " + hex(b.vy));
    }
    return e;
}

struct BadLine {
    const char* arguments;
    const char* complaint; // must appear in the one-line error
};

std::ostream& operator<<(std::ostream& out, const BadLine& c) {
    return out << c.arguments;
}

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsRefusedWithOneLineAndTheUsageBeforeAnythingRuns) {
    const BadLine c = GetParam();
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_GE(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0].rfind("pegdrop-sim: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.complaint), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("usage: pegdrop-sim", 0), 0u) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(
    SimRunner, BadCommandLine,
    ::testing::Values(
        BadLine{"--bogus", "unknown option '--bogus'"}, BadLine{"--seed=3", "unknown option"},
        BadLine{"extra", "unknown option 'extra'"}, BadLine{"--seed", "--seed needs a value"},
        BadLine{"--frames 10 --frame-ms", "--frame-ms needs a value"},
        BadLine{"--seed --dump", "--seed needs a value"},
        BadLine{"--seed abc", "'abc' is not a whole number"},
        BadLine{"--frame-ms 1.5", "'1.5' is not a whole number"},
        BadLine{"--frames 0x10", "'0x10' is not a whole number"},
        BadLine{"--balls ''", "'' is not a whole number"}, BadLine{"--seed -1", "-1 is negative"},
        BadLine{"--frame-ms -16", "-16 is negative"},
        BadLine{"--seed 4294967296", "out of range (0 to 4294967295)"},
        BadLine{"--frame-ms 4294967296", "out of range (0 to 4294967295)"},
        BadLine{"--frames 99999999999999999999999", "out of range"},
        BadLine{"--balls 2147483648", "out of range (1 to 2147483647)"},
        BadLine{"--frames 0", "--frames: 0 is too small"},
        BadLine{"--balls 0", "--balls: 0 is too small"},
        BadLine{"--balls 5 --max-frames 0", "--max-frames: 0 is too small"},
        BadLine{"--frame-ms-list 16,,33", "empty entry"},
        BadLine{"--frame-ms-list 16,", "empty entry"},
        BadLine{"--frame-ms-list 16,x", "'x' is not a whole number"},
        BadLine{"--frame-ms-list 16,-1", "-1 is negative"},
        BadLine{"--frames 10 --balls 10", "--frames and --balls exclude each other"},
        BadLine{"--frame-ms 16 --frame-ms-list 16,17",
                "--frame-ms and --frame-ms-list exclude each other"},
        BadLine{"--frames 10 --max-frames 10", "--max-frames only applies to a --balls run"},
        BadLine{"--seed 1 --seed 1", "--seed given twice"}));

TEST(SimRunner, HelpGoesToStandardOutputAndRunsNothing) {
    const ToolRun run = runTool("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: pegdrop-sim", 0), 0u);
    for (const char* option : {"--seed", "--frame-ms ", "--frame-ms-list", "--frames", "--balls",
                               "--max-frames", "--dump", "--help"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    EXPECT_TRUE(linesStartingWith(run.out, "bins:").empty());
}

struct FixedRun {
    unsigned seed;
    std::vector<uint32_t> times;
    uint64_t frames;
    const char* arguments;
};

std::ostream& operator<<(std::ostream& out, const FixedRun& c) {
    return out << c.arguments;
}

class FixedFrames : public ::testing::TestWithParam<FixedRun> {};

TEST_P(FixedFrames, PrintsTheBinsClockAndPoolOfTheSameFramesRunHere) {
    const FixedRun c = GetParam();
    const ToolRun run = runTool(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Expected expected = replay(c.seed, c.times, c.frames, 0);

    EXPECT_EQ(linesStartingWith(run.out, "bins:"), std::vector<std::string>{expected.bins});
    EXPECT_EQ(linesStartingWith(run.out, "emitClock:"),
              std::vector<std::string>{expected.emitClock});
    EXPECT_EQ(linesStartingWith(run.out, "slot "), expected.slots);

    // The machine-readable lines come last, in this order.
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u + BallCapacity);
    EXPECT_EQ(lines[lines.size() - BallCapacity - 2], expected.bins);
    EXPECT_EQ(lines[lines.size() - BallCapacity - 1], expected.emitClock);
    EXPECT_NE(run.out.find(std::to_string(c.frames) + " frames"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    SimRunner, FixedFrames,
    ::testing::Values(FixedRun{7, {16}, 3000, "--seed 7 --frames 3000 --dump"},
                      FixedRun{0, {10}, 25, "--frames 25 --seed 0 --frame-ms 10 --dump"},
                      FixedRun{4294967295u,
                               {0, 1, 16, 17, 33, 1000, 65536, 4294967295u},
                               2000,
                               "--seed 4294967295 --frame-ms-list "
                               "0,1,16,17,33,1000,65536,4294967295 --frames 2000 --dump"}));

TEST(SimRunner, ReadableHistogramComesBeforeTheMachineLines) {
    const ToolRun run = runTool("--seed 3 --balls 300");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 11u);
    const std::regex binRow(R"(\s*(\d)\s+-?\d+\s+-?\d+\s+(\d+)\s+(\d+\.\d)%\s+#*)");
    int rows = 0, sum = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, binRow)) {
            EXPECT_EQ(std::stoi(m[1]), rows);
            sum += std::stoi(m[2]);
            ++rows;
        }
    }
    EXPECT_EQ(rows, BinCount);
    EXPECT_NE(run.out.find("mean bin index "), std::string::npos);
    EXPECT_NE(run.out.find("standard deviation "), std::string::npos);
    std::smatch total;
    const std::string bins = linesStartingWith(run.out, "bins:").at(0);
    ASSERT_TRUE(std::regex_match(bins, total, std::regex(R"(bins:( \d+){7} total: (\d+))")));
    EXPECT_EQ(std::stoi(total[2]), sum);
    EXPECT_TRUE(linesStartingWith(run.out, "slot ").empty()); // only with --dump
}

TEST(SimRunner, BallsRunStopsAtTheFirstFrameThatReachesTheCount) {
    const ToolRun run = runTool("--seed 11 --frame-ms 33 --balls 250");
    ASSERT_EQ(run.status, 0) << run.err;
    const Expected expected = replay(11, {33}, 0, 250);
    EXPECT_EQ(linesStartingWith(run.out, "bins:"), std::vector<std::string>{expected.bins});
    EXPECT_NE(run.out.find(std::to_string(expected.frames) + " frames"), std::string::npos);
    EXPECT_GE(capturedTotal, 250);
}

TEST(SimRunner, DefaultsAreTheClockSeedSixteenMillisecondsAndAThousandBalls) {
    const unsigned long before = static_cast<unsigned long>(std::time(nullptr));
    const ToolRun run = runTool("");
    const unsigned long after = static_cast<unsigned long>(std::time(nullptr));
    ASSERT_EQ(run.status, 0) << run.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(^seed (\d+), 16 ms frames)")));
    const unsigned long seed = std::stoul(m[1]);
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
    const Expected expected = replay(static_cast<unsigned>(seed), {16}, 0, 1000);
    EXPECT_EQ(linesStartingWith(run.out, "bins:"), std::vector<std::string>{expected.bins});
}

TEST(SimRunner, SameSeedSameOutputOtherSeedOtherPool) {
    const ToolRun first = runTool("--seed 12 --frames 800 --dump");
    const ToolRun again = runTool("--seed 12 --frames 800 --dump");
    const ToolRun other = runTool("--seed 13 --frames 800 --dump");
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(linesStartingWith(first.out, "slot "), linesStartingWith(other.out, "slot "));
}

struct StuckRun {
    const char* arguments;
    const char* limit;
};

std::ostream& operator<<(std::ostream& out, const StuckRun& c) {
    return out << c.arguments;
}

class StuckRuns : public ::testing::TestWithParam<StuckRun> {};

TEST_P(StuckRuns, StopAtTheFrameLimitAndSaySo) {
    const StuckRun c = GetParam();
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 3);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.limit), std::string::npos) << lines[0];
    // What the run reached is still printed.
    EXPECT_EQ(linesStartingWith(run.out, "bins:"),
              std::vector<std::string>{"bins: 0 0 0 0 0 0 0 total: 0"});
}

INSTANTIATE_TEST_SUITE_P(
    SimRunner, StuckRuns,
    ::testing::Values(
        StuckRun{"--seed 1 --frame-ms 0 --balls 3 --max-frames 500",
                 "stopped at the frame limit of 500 frames (--max-frames) with 0 of 3 balls"},
        StuckRun{"--seed 1 --frame-ms-list 0,0,1 --balls 1 --max-frames 900",
                 "frame limit of 900 frames (--max-frames)"},
        StuckRun{"--seed 1 --frame-ms 0 --balls 1",
                 "frame limit of 101000 frames (default: 100000 + 1000 per ball)"}));

} // namespace
