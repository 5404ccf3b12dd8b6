// Time of this board's own distribution at one frame time (every drop
// position followed), against a floor measured in the same run: a real run
// of the runner counting 20000 balls at the same frame time, about as many
// flights. The distribution on one thread and on one per core (the
// runner's default --jobs) and the run take turns, repeated; the end prints
// the seconds, the ratio to the run and the speed-up of the threads (min,
// median, max over the repeats). Then the sampled distribution of 600
// jittered frame times on one thread against the 20000-ball run at 16 ms,
// with the largest standard error of a share it reaches.
#include "ballpass.h"
#include "boardshares.h"
#include "board.h"
#include "jobs.h"
#include "scenario.h"
#include "timesreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

void drawBall(const Ball& ball) {
    benchmark::DoNotOptimize(&ball);
}

namespace {

const int Repeats = 3;
const uint32_t FrameTimes[] = {16, 4, 1};
constexpr int FloorBalls = 20000;

void distribution(benchmark::State& state, uint32_t ms, unsigned jobs) {
    for (auto _ : state) {
        const BoardShares b = boardShares({ms}, Generator::Common, jobs);
        benchmark::DoNotOptimize(b.share[3]);
    }
}

// 600 frame times as a real program sees them: 16 and 17 ms, now and then 33.
std::vector<uint32_t> jitteredList() {
    std::vector<uint32_t> times;
    uint32_t state = 5;
    for (int i = 0; i < 600; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t u = state >> 24;
        times.push_back(u < 5 ? 33 : u < 150 ? 16 : 17);
    }
    return times;
}

double largestError = 0.0;
int sampledPhases = 0;

// The sampled distribution of that list on one thread (the exact one is not
// available for it: its releases fall on far more than 8 entries).
void sampled(benchmark::State& state) {
    for (auto _ : state) {
        const BoardShares b = sampledBoardShares(jitteredList(), Generator::Common, {}, 1);
        largestError = 0.0;
        for (double error : b.binError) {
            largestError = std::max(largestError, error);
        }
        sampledPhases = b.phases;
        benchmark::DoNotOptimize(b.share[3]);
    }
}

void realRun(benchmark::State& state, uint32_t ms) {
    for (auto _ : state) {
        startRun(1, Generator::Common);
        while (capturedTotal < FloorBalls) {
            runHeadlessFrame(ms);
        }
        benchmark::DoNotOptimize(binCounts[3]);
    }
}

std::string spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", values.front(), values[values.size() / 2],
                  values.back());
    return text;
}

// Names: "distribution/MS/REPEAT", "threads/MS/REPEAT" and "realrun/MS/REPEAT", in seconds.
void printRatios(const TimesReporter::Times& times) {
    std::printf("\n%5s %24s %24s %20s %24s %20s\n", "ms", "distribution (s)", "20000-ball run (s)",
                "ratio", "on every core (s)", "speed-up");
    for (uint32_t ms : FrameTimes) {
        const auto found = times.find(std::to_string(ms));
        if (found == times.end()) {
            continue;
        }
        const std::vector<double>& own = found->second.at("distribution");
        const std::vector<double>& floor = found->second.at("realrun");
        const std::vector<double>& threads = found->second.at("threads");
        std::vector<double> ratios, speedUps;
        for (size_t i = 0; i < own.size() && i < floor.size() && i < threads.size(); ++i) {
            ratios.push_back(own[i] / floor[i]);
            speedUps.push_back(own[i] / threads[i]);
        }
        std::printf("%5u %24s %24s %20s %24s %20s\n", ms, spread(own).c_str(),
                    spread(floor).c_str(), spread(ratios).c_str(), spread(threads).c_str(),
                    spread(speedUps).c_str());
    }
    const auto list = times.find("600");
    const auto floor16 = times.find("16");
    if (list != times.end() && floor16 != times.end()) {
        const std::vector<double>& own = list->second.at("sampled");
        const std::vector<double>& floor = floor16->second.at("realrun");
        std::vector<double> ratios;
        for (size_t i = 0; i < own.size() && i < floor.size(); ++i) {
            ratios.push_back(own[i] / floor[i]);
        }
        std::printf("\nsampled, 600 jittered frame times (%d release entries), one thread,\n"
                    "%d passes: %s s, %s times the 20000-ball run at 16 ms; the largest\n"
                    "standard error of a share %.2e\n",
                    sampledPhases, SampleSettings{}.passes, spread(own).c_str(),
                    spread(ratios).c_str(), largestError);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int r = 1; r <= Repeats; ++r) {
        for (uint32_t ms : FrameTimes) {
            const std::string suffix = "/" + std::to_string(ms) + "/" + std::to_string(r);
            benchmark::RegisterBenchmark(("distribution" + suffix).c_str(), distribution, ms, 1u)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("threads" + suffix).c_str(), distribution, ms,
                                         defaultJobs())
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("realrun" + suffix).c_str(), realRun, ms)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("sampled/600/" + std::to_string(r)).c_str(), sampled)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    std::printf("%u cores\n", defaultJobs());
    TimesReporter reporter(1e-3); // milliseconds to seconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter.times());
    benchmark::Shutdown();
    return 0;
}
