// Time of one ball pass, every slot against every peg as each frame does,
// against a straightforward pass measured in the same run: the same arithmetic
// as a plain double loop over balls and pegs, without the pegs in columns and
// the vectorised reach test. Both passes give the same state (checked before
// timing). The two take turns, each pair of loads repeated, and the end of the
// run prints the pass's time as a ratio to the straightforward one's.
#include "ballpass.h"
#include "board.h"
#include "scenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

void drawBall(const Ball& ball) {
    benchmark::DoNotOptimize(&ball);
}

namespace {

const int Repeats = 5;

Ball snapshot[BallCapacity];

// The contact of one ball with one peg, written out once more as the plain
// reference: distance, push-out by the sum of the radii, damped reflection.
// SIDE is where a centre exactly above or below the peg steps first.
void plainContact(Ball& ball, const Peg& peg, float side) {
    float dx = static_cast<float>(static_cast<double>(peg.x) - ball.x);
    const float dy = static_cast<float>(static_cast<double>(peg.y) - ball.y);
    const float rsum = static_cast<float>(static_cast<double>(ball.radius) + peg.radius);
    if (std::fabs(dx) >= rsum || std::fabs(dy) >= rsum) {
        return;
    }
    float d =
        static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (d >= rsum) {
        return;
    }
    if (dx == 0.0f && dy != 0.0f) {
        ball.x = std::nextafter(ball.x, side);
        dx = static_cast<float>(static_cast<double>(peg.x) - ball.x);
        d = static_cast<float>(
            std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    }
    if (d > 0.0f) {
        ball.x = static_cast<float>(ball.x - static_cast<double>(rsum) * dx / d);
        ball.y = static_cast<float>(ball.y - static_cast<double>(rsum) * dy / d);
    } else {
        ball.y = static_cast<float>(static_cast<double>(ball.y) + rsum);
    }
    const Vec3 m = {static_cast<float>(static_cast<double>(ball.x) - peg.x),
                    static_cast<float>(static_cast<double>(ball.y) - peg.y), 0.0f};
    const float l = static_cast<float>(std::sqrt(dot2(m, m)));
    const Vec3 n = {static_cast<float>(static_cast<double>(m.x) / l),
                    static_cast<float>(static_cast<double>(m.y) / l), 0.0f};
    const Vec3 u = {-ball.vx, -ball.vy, 0.0f};
    const float s = static_cast<float>(dot2(n, u));
    ball.vx = static_cast<float>((2.0 * s * n.x - u.x) * static_cast<double>(BounceDamping));
    ball.vy = static_cast<float>((2.0 * s * n.y - u.y) * static_cast<double>(BounceDamping));
}

void straightforwardPass() {
    const double h = frameMillis;
    for (int slot = 0; slot < BallCapacity; ++slot) {
        Ball& ball = balls[slot];
        const float side = slot % 2 == 0 ? std::numeric_limits<float>::infinity()
                                         : -std::numeric_limits<float>::infinity();
        for (int i = 0; i < pegCount; ++i) {
            plainContact(ball, pegs[i], side);
        }
        if (ball.active != 1) {
            continue;
        }
        drawBall(ball);
        ball.x = static_cast<float>(ball.x + h * ball.vx);
        ball.y = static_cast<float>(ball.y + h * ball.vy);
        ball.z = static_cast<float>(ball.z + h * ball.vz);
        ball.vy = static_cast<float>(ball.vy - h * static_cast<double>(Gravity));
        if (ball.y < CaptureY) {
            ball.y = ParkY;
            ball.vx = ball.vy = ball.vz = 0.0f;
            ball.active = 0;
            for (int k = 0; k < BinCount; ++k) {
                if (binEdge(k) < ball.x && ball.x < binEdge(k + 1)) {
                    binCounts[k] += 1;
                    capturedTotal += 1;
                }
            }
        }
    }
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

// The console's report, and the times kept for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Names: "pass/LOAD/REPEAT..." or "straightforward/LOAD/REPEAT...".
            const std::string name = run.benchmark_name();
            const size_t first = name.find('/');
            const size_t second = name.find('/', first + 1);
            if (first != std::string::npos && second != std::string::npos) {
                times[name.substr(first + 1, second - first - 1)][name.substr(0, first)].push_back(
                    run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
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
            std::printf("%-10s %14.2f %18.2f %7.2f %5.2f-%.2f\n", load.name, median(own),
                        median(plain), median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    }

  private:
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    std::map<std::string, std::map<std::string, std::vector<double>>> times;
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
