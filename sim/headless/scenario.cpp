#include "scenario.h"

#include "ballpass.h"
#include "board.h"
#include "frameupdate.h"

#include <cmath>
#include <cstring>

void startRun(unsigned seed, Generator generator) {
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    releasedTotal = 0;
    emitClock = 0.0f;
    useGenerator(generator, seed);
    layoutPegs();
    resetBalls();
}

void runHeadlessFrame(uint32_t elapsedMillis) {
    updateSimulation(elapsedMillis);
    stepBalls();
}

void putBallsInFlight(int count) {
    for (int i = 0; i < count && i < BallCapacity; ++i) {
        // Low-discrepancy fractions: the balls cover the board evenly.
        const double u = std::fmod(i * 0.6180339887, 1.0);
        const double v = std::fmod(i * 0.7548776662, 1.0);
        const double w = std::fmod(i * 0.5698402910, 1.0);
        balls[i] = Ball{static_cast<float>(-2.9 + u * 6.8),
                        static_cast<float>(-6.2 + v * 8.0),
                        0.0f,
                        static_cast<float>(w * 0.002 - 0.001),
                        static_cast<float>(-0.001 * v),
                        0.0f,
                        0.075f,
                        1};
    }
}

int countBallsInFlight() {
    int count = 0;
    for (const Ball& ball : balls) {
        count += ball.active == 1;
    }
    return count;
}
