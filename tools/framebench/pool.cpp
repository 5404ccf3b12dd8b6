#include "pool.h"

#include <cmath>
#include <cstring>

void spreadBalls(int count) {
    resetBalls();
    for (int i = 0; i < count && i < BallCapacity; ++i) {
        Ball& ball = balls[i];
        // Low-discrepancy fractions: the balls cover the board evenly, no two alike.
        const double u = std::fmod(i * 0.6180339887, 1.0);
        const double v = std::fmod(i * 0.7548776662, 1.0);
        const double w = std::fmod(i * 0.5698402910, 1.0);
        ball.active = 1;
        ball.x = static_cast<float>(-2.9 + u * 6.8);
        ball.y = static_cast<float>(-6.2 + v * 8.0);
        ball.vx = static_cast<float>(w * 0.002 - 0.001);
        ball.vy = static_cast<float>(-0.001 * v);
    }
}

void takeSnapshot(SimSnapshot& snapshot) {
    std::memcpy(snapshot.balls, balls, sizeof balls);
    std::memcpy(snapshot.binCounts, binCounts, sizeof binCounts);
    snapshot.capturedTotal = capturedTotal;
    snapshot.emitClock = emitClock;
}

void restoreSnapshot(const SimSnapshot& snapshot) {
    std::memcpy(balls, snapshot.balls, sizeof balls);
    std::memcpy(binCounts, snapshot.binCounts, sizeof binCounts);
    capturedTotal = snapshot.capturedTotal;
    emitClock = snapshot.emitClock;
}
