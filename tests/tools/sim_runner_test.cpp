#include "runtool.h"

#include "ballpass.h"
#include "board.h"
#include "scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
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

Expected replay(unsigned seed, const std::vector<uint32_t>& times, uint64_t frames, int ballTarget,
                Generator generator = Generator::Common) {
    startRun(seed, generator);
    Expected e;
    while (frames != 0 ? e.frames < frames : capturedTotal < ballTarget) {
        runHeadlessFrame(times[e.frames % times.size()]);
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
        BadLine{"--seed abc", "'abc' is not a plain decimal number"},
        BadLine{"--frame-ms 1.5", "'1.5' is not a plain decimal number"},
        BadLine{"--frames 0x10", "'0x10' is not a plain decimal number"},
        BadLine{"--balls ''", "'' is not a plain decimal number"},
        BadLine{"--seed +5", "'+5' is not a plain decimal number"},
        BadLine{"--seed -0", "--seed: '-0' is not a plain decimal number"},
        BadLine{"--frame-ms -000", "'-000' is not a plain decimal number"},
        BadLine{"--frame-ms-list 16,-0", "'-0' is not a plain decimal number"},
        BadLine{"--seed -1", "'-1' is negative"}, BadLine{"--frames -007", "'-007' is negative"},
        BadLine{"--frame-ms -16", "'-16' is negative"},
        BadLine{"--seed 4294967296", "out of range (0 to 4294967295)"},
        BadLine{"--frame-ms 4294967296", "out of range (0 to 4294967295)"},
        BadLine{"--frames 99999999999999999999999", "out of range"},
        BadLine{"--balls 2147483648", "out of range (1 to 2147483647)"},
        BadLine{"--frames 0", "--frames: '0' is too small"},
        BadLine{"--balls 0", "--balls: '0' is too small"},
        BadLine{"--balls 5 --max-frames 0", "--max-frames: '0' is too small"},
        BadLine{"--frame-ms-list 16,,33", "empty entry"},
        BadLine{"--frame-ms-list 16,", "empty entry"},
        BadLine{"--frame-ms-list 16,x", "'x' is not a plain decimal number"},
        BadLine{"--frame-ms-list 16,-1", "'-1' is negative"},
        BadLine{"--frames 10 --balls 10", "--frames and --balls exclude each other"},
        BadLine{"--frame-ms 16 --frame-ms-list 16,17",
                "--frame-ms and --frame-ms-list exclude each other"},
        BadLine{"--frames 10 --max-frames 10", "--max-frames only applies to a --balls run"},
        BadLine{"--seed 1 --seed 1", "--seed given twice"},
        // --help does not hide a mistake, wherever it stands.
        BadLine{"--help --bogus", "unknown option '--bogus'"},
        BadLine{"--bogus --help", "unknown option '--bogus'"},
        BadLine{"--help --seed", "--seed needs a value"},
        BadLine{"--seed -0 --help", "'-0' is not a plain decimal number"},
        BadLine{"--frames 10 --help --balls 10", "--frames and --balls exclude each other"},
        BadLine{"--version --bogus", "unknown option '--bogus'"},
        BadLine{"--bogus --version", "unknown option '--bogus'"},
        BadLine{"--format xml", "--format: 'xml' is not one of text, csv, json"},
        BadLine{"--format", "--format needs a value"},
        BadLine{"--format JSON", "'JSON' is not one of"},
        BadLine{"--generator msvc", "--generator: 'msvc' is not one of common, crt"},
        BadLine{"--runs 0", "--runs: '0' is too small"},
        BadLine{"--runs 1000001", "out of range (1 to 1000000)"},
        BadLine{"--runs -2", "'-2' is negative"},
        BadLine{"--runs 2 --runs 2", "--runs given twice"},
        BadLine{"--seed 4294967295 --runs 2", "--runs: the seeds from 4294967295 would pass"},
        BadLine{"--every 0", "--every: '0' is too small"},
        BadLine{"--every 1.5", "is not a plain decimal number"},
        BadLine{"--output ''", "--output: the file name is empty"},
        BadLine{"--svg", "--svg needs a value"},
        BadLine{"--balls-out a.csv --output a.csv", "two outputs name the same file 'a.csv'"},
        BadLine{"--dump --format csv", "--dump only applies to the text report"},
        BadLine{"--frame-ms 16 --frame-ms-file f", "--frame-ms-file and --frame-ms exclude"},
        BadLine{"--frame-ms-file f --frame-ms-list 1,2", "--frame-ms-file and --frame-ms-list"},
        // No ball falls in frames of 0 ms: a --balls run of them could not end.
        BadLine{"--frame-ms 0", "every frame time is 0 ms: no ball would ever fall"},
        BadLine{"--frame-ms-list 0,0,0 --balls 5", "every frame time is 0 ms"},
        BadLine{"--frame-ms 0 --max-frames 10", "every frame time is 0 ms"},
        // Two outputs on standard output would run into each other.
        BadLine{"--svg -", "--svg -: the report goes to standard output"},
        BadLine{"--balls-out - --svg h.svg", "--balls-out -: the report goes to standard output"},
        BadLine{"--frame-ms-file /nonexistent/times.txt",
                "--frame-ms-file: cannot read /nonexistent/times.txt: No such file"}));

struct LongValue {
    const char* option;
    std::string value;
    const char* complaint;
    size_t quotedFrom = 0; // where in the value the bad part begins
};

std::ostream& operator<<(std::ostream& out, const LongValue& c) {
    return out << c.option << " with " << c.value.size() << " characters";
}

class LongBadValue : public ::testing::TestWithParam<LongValue> {};

// However long the argument, the error stays one short line: at most 60
// characters of the value are quoted, and a cut is marked.
TEST_P(LongBadValue, IsQuotedAtMostSixtyCharactersWithTheCutMarked) {
    const LongValue c = GetParam();
    const ToolRun run = runTool(std::string(c.option) + " '" + c.value + "'");
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_GE(lines.size(), 2u);
    const std::string& line = lines[0];
    EXPECT_NE(line.find(c.complaint), std::string::npos) << line;
    const size_t open = line.find('\'');
    const size_t close = line.find('\'', open + 1);
    ASSERT_NE(close, std::string::npos) << line;
    const std::string quoted = line.substr(open + 1, close - open - 1);
    EXPECT_LE(quoted.size(), 60u);
    EXPECT_GE(quoted.size(), 59u);
    // The start of the value, cut between two characters.
    EXPECT_EQ(c.value.compare(c.quotedFrom, quoted.size(), quoted), 0);
    EXPECT_NE(static_cast<unsigned char>(c.value[c.quotedFrom + quoted.size()]) & 0xc0, 0x80);
    EXPECT_EQ(line.compare(close + 1, 3, "..."), 0) << line;
    EXPECT_LT(line.size(), 160u) << line;
    EXPECT_EQ(lines[1].rfind("usage: pegdrop-sim", 0), 0u);
}

std::string frameList(int ms, int entries) {
    std::string list = std::to_string(ms);
    for (int i = 1; i < entries; ++i) {
        list += "," + std::to_string(ms);
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    SimRunner, LongBadValue,
    ::testing::Values(
        LongValue{"--frame-ms-list", frameList(16, 40000) + ",,16", "empty entry in"},
        LongValue{"--frame-ms-list", "16," + std::string(120000, '7'), "is out of range", 3},
        LongValue{"--frame-ms-list", "1," + std::string(120000, 'x'), "is not a plain decimal", 2},
        LongValue{"--frames", std::string(120000, '9'), "is out of range"},
        LongValue{"--seed", "-" + std::string(120000, '1'), "is negative"},
        LongValue{"--seed", std::string(61, 'a'), "is not a plain decimal number"},
        // A two-byte character across the 60th byte is left out whole.
        LongValue{"--seed", std::string(59, 'a') + "\xc3\xa9" + std::string(20, 'b'), "is not"}));

TEST(SimRunner, ValueOfSixtyCharactersIsQuotedWhole) {
    const std::string value(60, 'z');
    const ToolRun run = runTool("--seed " + value);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--seed: '" + value + "' is not a plain decimal number\n"),
              std::string::npos)
        << run.err;
}

TEST(SimRunner, HelpGoesToStandardOutputAndRunsNothing) {
    // Among good options, wherever it stands; the long run is not started.
    for (const char* arguments : {"--help", "--seed 3 --balls 2000000 --help",
                                  "--help --dump --frame-ms-list 16,17 --frames 99999999"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("usage: pegdrop-sim", 0), 0u);
        for (const char* option :
             {"--seed", "--frame-ms ", "--frame-ms-list", "--frame-ms-file", "--frames", "--balls",
              "--max-frames", "--generator", "--runs", "--every", "--format", "--output",
              "--balls-out", "--svg", "--dump", "--help", "--version"}) {
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
        }
        EXPECT_TRUE(linesStartingWith(run.out, "bins:").empty());
    }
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
    // Bin, edges, count, share, its interval, this board's share, the ideal one, the bar.
    const std::regex binRow(R"(\s*(\d)\s+-?\d+\s+-?\d+\s+(\d+)\s+(\d+\.\d\d)%\s+\d+\.\d\d% to\s+)"
                            R"(\d+\.\d\d%\s+\d+\.\d\d%\s+\d+\.\d\d%(  #+)?)");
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
    // The pool's state only with --dump.
    EXPECT_TRUE(linesStartingWith(run.out, "slot ").empty());
    EXPECT_TRUE(linesStartingWith(run.out, "emitClock:").empty());
    EXPECT_EQ(lines.back(), bins);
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
    ASSERT_TRUE(std::regex_search(run.out, m,
                                  std::regex(R"(^seed (\d+), generator common, 16 ms frames)")));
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
    std::string arguments;
    const char* limit;
};

std::ostream& operator<<(std::ostream& out, const StuckRun& c) {
    return out << c.arguments.substr(0, 80);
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

// A ball is released after a tenth of a second of frame time and counted a
// second or so later: these runs stop before any is counted. 101,000 frames
// of this list are 101 ms.
const std::string MostlyStill = "--frame-ms-list " + frameList(0, 999) + ",1";

INSTANTIATE_TEST_SUITE_P(
    SimRunner, StuckRuns,
    ::testing::Values(
        StuckRun{"--seed 1 --frame-ms 1 --balls 3 --max-frames 50",
                 "stopped at the frame limit of 50 frames (--max-frames) with 0 of 3 balls"},
        StuckRun{"--seed 1 --frame-ms-list 0,0,1 --balls 1 --max-frames 900",
                 "frame limit of 900 frames (--max-frames)"},
        StuckRun{"--seed 1 --balls 1 " + MostlyStill,
                 "frame limit of 101000 frames (default: 100000 + 1000 per ball)"}));

// The ball that one drop in 200 puts exactly above the top peg once stayed
// there, until every slot held one and nothing more was counted.
TEST(SimRunner, TwoHundredThousandBallsFromSeedThreeAreCounted) {
#ifdef PEGDROP_SANITIZED
    GTEST_SKIP()
        << "1.4 million frames take minutes in the sanitized build; the plain one runs them";
#endif
    const ToolRun run = runTool("--seed 3 --balls 200000");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::smatch m;
    const std::string bins = linesStartingWith(run.out, "bins:").at(0);
    ASSERT_TRUE(std::regex_match(bins, m, std::regex(R"(bins:( \d+){7} total: (\d+))")));
    EXPECT_GE(std::stol(m[2]), 200000);
}

struct ProgressRun {
    std::string arguments;
    std::string state;  // one state of the line: group 1 a count, group 2 the percentage
    std::string report; // the same count in the report, as group 1 of its last match
    int exitStatus;
    bool complete; // the last state says 100.0%
};

std::ostream& operator<<(std::ostream& out, const ProgressRun& c) {
    return out << c.arguments;
}

class Progress : public ::testing::TestWithParam<ProgressRun> {};

// Runs of some six seconds here: the line appears after two, and a machine
// twice as fast must still show it (at a third of this, the runs took two
// seconds and a faster ball pass ended them before the line). The sanitized
// build runs the pass some 25 times slower, so its runs are shorter.
#ifdef PEGDROP_SANITIZED
constexpr int RunScale = 30;
#else
constexpr int RunScale = 300;
#endif
const std::string ProgressBalls = std::to_string(2000 * RunScale);
const std::string ProgressFrames = std::to_string(15000 * RunScale);
const std::string RunBalls = std::to_string(50 * RunScale);
const std::string Timing =
    R"(, (\d+\.\d)%, \d+:\d\d elapsed, (?:about \d+:\d\d left|time left unknown) *)";

INSTANTIATE_TEST_SUITE_P(
    SimRunner, Progress,
    ::testing::Values(ProgressRun{"--seed 3 --balls " + ProgressBalls,
                                  R"(pegdrop-sim: (\d+) of )" + ProgressBalls + " balls counted" +
                                      Timing,
                                  R"(, (\d+) balls counted\n)", 0, true},
                      ProgressRun{"--seed 3 --frames " + ProgressFrames,
                                  R"(pegdrop-sim: (\d+) of )" + ProgressFrames +
                                      R"( frames, \d+ balls counted)" + Timing,
                                  R"(, (\d+) frames \()", 0, true},
                      ProgressRun{"--seed 3 --runs 40 --jobs 1 --balls " + RunBalls,
                                  R"(pegdrop-sim: run (\d+) of 40, \d+ of )" + RunBalls +
                                      " balls counted" + Timing,
                                  R"(\nrun (\d+) of 40\n)", 0, true},
                      // Boards on other threads: the study's line counts the runs taken.
                      ProgressRun{"--seed 3 --runs 60 --jobs 2 --balls " + RunBalls,
                                  R"(pegdrop-sim: run (\d+) of 60 done)" + Timing,
                                  R"(\nrun (\d+) of 60\n)", 0, true},
                      // Stopped at the frame limit, with the target far away.
                      ProgressRun{"--seed 3 --balls 1000000 --max-frames " + ProgressFrames,
                                  R"(pegdrop-sim: (\d+) of 1000000 balls counted)" + Timing,
                                  R"(, (\d+) balls counted\n)", 3, false}));

TEST_P(Progress, IsRewrittenInPlaceOnATerminalAndEndsWithANewline) {
    const ProgressRun c = GetParam();
    const ToolRun run = runToolOnTerminal(c.arguments);
    ASSERT_EQ(run.status, c.exitStatus) << run.err;
    std::string progress = run.err;
    if (c.exitStatus == 3) {
        // The frame limit's message comes on a line of its own after it.
        const size_t limit = run.err.find("\npegdrop-sim: stopped at the frame limit");
        ASSERT_NE(limit, std::string::npos) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        progress = run.err.substr(0, limit + 1);
    }
    ASSERT_GE(progress.size(), 2u) << run.err;
    EXPECT_EQ(progress.front(), '\r');
    EXPECT_EQ(progress.back(), '\n');
    EXPECT_EQ(progress.find('\n'), progress.size() - 1) << "one line, rewritten in place";

    // Every state of the line, in order: a share that only grows, shown from
    // the second second on, the last one the run's end.
    std::vector<std::string> states;
    std::istringstream in(progress.substr(1, progress.size() - 2));
    for (std::string state; std::getline(in, state, '\r');) {
        states.push_back(state);
    }
    ASSERT_GE(states.size(), 2u) << "a first update and the final one";
    const std::regex line(c.state);
    double lastPercent = 0.0;
    size_t longest = 0;
    std::string lastCount;
    for (const std::string& state : states) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(state, m, line)) << "'" << state << "'";
        EXPECT_GE(std::stod(m[2]), lastPercent) << state;
        EXPECT_GE(state.size(), longest) << "a shorter line is padded over the longer one";
        longest = std::max(longest, state.size());
        lastPercent = std::stod(m[2]);
        lastCount = m[1];
    }
    EXPECT_EQ(states.front().find(" 0:00 elapsed"), std::string::npos) << states.front();
    EXPECT_EQ(states.front().find(" 0:01 elapsed"), std::string::npos) << states.front();
    if (c.complete) {
        EXPECT_EQ(lastPercent, 100.0) << states.back();
        EXPECT_NE(states.back().find("about 0:00 left"), std::string::npos) << states.back();
    } else {
        EXPECT_LT(lastPercent, 100.0);
    }
    std::string reported;
    const std::regex count(c.report);
    for (std::sregex_iterator m(run.out.begin(), run.out.end(), count), none; m != none; ++m) {
        reported = (*m)[1];
    }
    EXPECT_EQ(lastCount, reported) << "the last state is the run's end";

    // Standard output is the same as when nothing watches.
    const ToolRun plain = runTool(c.arguments);
    EXPECT_EQ(run.out, plain.out);
}

TEST_P(Progress, IsNotWrittenWhenStandardErrorIsNotATerminal) {
    const ProgressRun c = GetParam();
    const ToolRun run = runTool(c.arguments);
    ASSERT_EQ(run.status, c.exitStatus);
    if (c.exitStatus == 3) {
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("pegdrop-sim: stopped at the frame limit", 0), 0u) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
}

TEST(SimRunner, ProgressIsNotShownForARunShorterThanTwoSeconds) {
    // Runs of a few thousand frames: a tenth of a second even sanitized, so
    // still short on a machine busy with other tests, yet past the frame at
    // which the line first looks at the clock.
    for (const char* arguments : {"--seed 3 --balls 200", "--seed 3 --runs 3 --balls 200"}) {
        const ToolRun run = runToolOnTerminal(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "") << arguments;
    }
}

} // namespace
