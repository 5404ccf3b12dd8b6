// Time of one ball pass, every slot against every peg as each frame does,
// against a straightforward pass measured in the same run: the tests'
// reference pass (tests/support/ballreference.h), the same arithmetic as a
// plain double loop over balls and pegs, every distance formed with its root,
// without the pegs in columns and the vectorised reach test. Both passes give
// the same state (checked before timing). The two take turns, each pair of loads repeated, and the
// end of the run prints the pass's time as a ratio to the straightforward one's.
#include "ballpass.h"
#include "ballreference.h"
#include "board.h"
#include "scenario.h"
#include "timesreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

void drawBall(const Ball& ball) {
    benchmark::DoNotOptimize(&ball);
}

namespace {

const int Repeats = 5;

Ball snapshot[BallCapacity];

ReferencePass plain;

void straightforwardPass() {
    plain.step(balls, binCounts, capturedTotal, frameMillis);
}

// A pool as the program has it: the state after a minute of 16 ms frames,
// thinned out to `inFlight` balls in flight (the others freed and parked).
void typicalPool(int inFlight) {
    startRun(1); // as the program starts, whatever ran before
    for (int frame = 0; frame < 4000; ++frame) {
        runHeadlessFrame(16);
    }
    const int active = countBallsInFlight();
    int kept = 0, seen = 0;
    for (Ball& ball : balls) {
        if (ball.active != 1) {
            continue;
        }
        // Keep an evenly spread selection of the balls in flight.
        if (kept * active <= seen * inFlight && kept < inFlight) {
            ++kept;
        } else {
            ball.active = 0;
            ball.y = ParkY;
            ball.vx = ball.vy = ball.vz = 0.0f;
        }
        ++seen;
    }
}

struct LoadCase {
    const char* name;
    int inFlight; // -1: every slot
};

// "steady" keeps every ball of that minute in flight: the load the program
// settles at; "typical40" is a thinner one chosen for the benchmark.
const LoadCase Loads[] = {{"full", -1}, {"steady", BallCapacity}, {"typical40", 40}, {"empty", 0}};

void makePool(const LoadCase& load) {
    if (load.inFlight < 0) {
        layoutPegs();
        putBallsInFlight(BallCapacity); // as a pool that had filled up would be
    } else {
        typicalPool(load.inFlight);
    }
    frameMillis = 16.0f;
}

// Both passes from the same pool must leave the same balls and counters.
bool passesAgree() {
    static Ball after[BallCapacity];
    for (const LoadCase& load : Loads) {
        makePool(load);
        std::memcpy(snapshot, balls, sizeof balls);
        std::memset(binCounts, 0, sizeof binCounts);
        stepBalls();
        std::memcpy(after, balls, sizeof balls);
        int32_t counts[BinCount];
        std::memcpy(counts, binCounts, sizeof counts);
        std::memcpy(balls, snapshot, sizeof balls);
        std::memset(binCounts, 0, sizeof binCounts);
        straightforwardPass();
        if (std::memcmp(after, balls, sizeof balls) != 0 ||
            std::memcmp(counts, binCounts, sizeof counts) != 0) {
            std::fprintf(stderr, "bench_stepballs: the passes differ on the %s pool\n", load.name);
            return false;
        }
    }
    return true;
}

template <void (*Pass)()> void runPasses(benchmark::State& state, const LoadCase* load) {
    makePool(*load);
    std::memcpy(snapshot, balls, sizeof balls);
    const int active = countBallsInFlight();
    for (auto _ : state) {
        std::memcpy(balls, snapshot, sizeof balls); // untimed: the same state every pass
        const auto start = std::chrono::steady_clock::now();
        Pass();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["active"] = active;
    state.counters["per_test"] =
        benchmark::Counter(double(BallCapacity) * pegCount * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Names: "pass/LOAD/REPEAT" and "straightforward/LOAD/REPEAT", in microseconds.
void printRatios(const TimesReporter::Times& times) {
    std::printf("\n%-10s %14s %18s %7s %11s\n", "load", "pass (us)", "straightforward", "ratio",
                "min-max");
    for (const LoadCase& load : Loads) {
        const auto found = times.find(load.name);
        if (found == times.end()) {
            continue;
        }
        const std::vector<double>& own = found->second.at("pass");
        const std::vector<double>& plain = found->second.at("straightforward");
        std::vector<double> ratios;
        for (size_t i = 0; i < own.size() && i < plain.size(); ++i) {
            ratios.push_back(own[i] / plain[i]);
        }
        std::printf("%-10s %14.2f %18.2f %7.2f %5.2f-%.2f\n", load.name, median(own), median(plain),
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!passesAgree()) {
        return 1;
    }
    // In turns: every load's pass and straightforward pass, then again.
    for (int r = 1; r <= Repeats; ++r) {
        for (const LoadCase& load : Loads) {
            const std::string suffix = std::string("/") + load.name + "/" + std::to_string(r);
            benchmark::RegisterBenchmark(("pass" + suffix).c_str(), runPasses<stepBalls>, &load)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("straightforward" + suffix).c_str(),
                                         runPasses<straightforwardPass>, &load)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter.times());
    benchmark::Shutdown();
    return 0;
}
