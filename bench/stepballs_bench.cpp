// Time of one ball pass: every slot against every peg, as each frame does.
#include "ballpass.h"
#include "board.h"
#include "emit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

void drawBall(const Ball& ball) {
    benchmark::DoNotOptimize(&ball);
}

namespace {

Ball snapshot[BallCapacity];

// Every slot in flight, scattered over the triangle with small velocities, as
// a pool that had filled up would be.
void spreadFullPool() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> speed(-0.004f, 0.004f);
    for (Ball& ball : balls) {
        const float y = -6.4f + 7.4f * unit(random);
        const float halfWidth = 0.5f + (0.5f - y) / 2.0f; // the rows widen downwards
        const float x = 0.5f + halfWidth * (2.0f * unit(random) - 1.0f);
        ball = Ball{x, y, 0.0f, speed(random), speed(random), 0.0f, 0.075f, 1};
    }
}

// A pool as the program has it: the state after a minute of 16 ms frames,
// thinned out to `inFlight` balls in flight (the others freed and parked).
void typicalPool(int inFlight) {
    std::srand(1);
    layoutPegs();
    resetBalls();
    frameMillis = 16.0f;
    for (int frame = 0; frame < 4000; ++frame) {
        emitBall();
        stepBalls();
    }
    int active = 0;
    for (const Ball& ball : balls) {
        active += ball.active;
    }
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

void runPasses(benchmark::State& state) {
    std::memcpy(snapshot, balls, sizeof balls);
    int active = 0;
    for (const Ball& ball : balls) {
        active += ball.active;
    }
    frameMillis = 16.0f;
    for (auto _ : state) {
        std::memcpy(balls, snapshot, sizeof balls); // untimed: the same state every pass
        const auto start = std::chrono::steady_clock::now();
        stepBalls();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double testsPerPass = double(BallCapacity) * pegCount;
    state.counters["active"] = active;
    state.counters["per_test"] =
        benchmark::Counter(testsPerPass * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fullPool(benchmark::State& state) {
    layoutPegs();
    spreadFullPool();
    runPasses(state);
}

void typicalLoad(benchmark::State& state) {
    typicalPool(static_cast<int>(state.range(0)));
    runPasses(state);
}

void idleBoard(benchmark::State& state) {
    typicalPool(0);
    runPasses(state);
}

} // namespace

BENCHMARK(fullPool)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(typicalLoad)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(idleBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
