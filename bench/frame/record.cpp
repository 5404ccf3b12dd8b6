// Takes one frame's drawing values from the simulation, before timing.
#include "floorframe.h"

#include "ballpass.h"

#include <cstring>

namespace {

Ball before[BallCapacity]; // large: kept out of the stack

// The bars' tops as the histogram computes them from the counters.
void recordBars(FloorFrame& frame) {
    for (int i = 0; i < BinCount; ++i) {
        float height = 0.0f;
        if (capturedTotal > 0) {
            height = static_cast<float>(static_cast<double>(binCounts[i]) / capturedTotal *
                                            static_cast<double>(2.5f) +
                                        static_cast<double>(0.1f));
        }
        frame.barTops[i] = static_cast<float>(static_cast<double>(height) - 9.0);
    }
}

} // namespace

void recordFloorFrame(FloorFrame& frame, const float lightPosition[4]) {
    std::memcpy(frame.lightPosition, lightPosition, sizeof frame.lightPosition);
    frame.pegCount = pegCount > 0 ? pegCount : 0;
    std::memcpy(frame.pegs, pegs, sizeof pegs);

    std::memcpy(before, balls, sizeof balls);
    const int32_t countsBefore[BinCount] = {binCounts[0], binCounts[1], binCounts[2], binCounts[3],
                                            binCounts[4], binCounts[5], binCounts[6]};
    const int32_t totalBefore = capturedTotal;
    const float millis = frameMillis;

    // A pass of zero length resolves the contacts and leaves every ball where
    // the pass draws it. None of those balls is below the capture line (the
    // contacts never push a ball under the last row), so none is parked.
    frameMillis = 0.0f;
    stepBalls();
    frame.ballCount = 0;
    for (int i = 0; i < BallCapacity; ++i) {
        if (before[i].active == 1) {
            const int n = frame.ballCount++;
            frame.ballX[n] = balls[i].x;
            frame.ballY[n] = balls[i].y;
            frame.ballZ[n] = balls[i].z;
            frame.ballRadius[n] = balls[i].radius;
        }
    }

    // The bars come after the real pass, which may count balls into the bins.
    std::memcpy(balls, before, sizeof balls);
    frameMillis = millis;
    stepBalls();
    recordBars(frame);

    std::memcpy(balls, before, sizeof balls);
    std::memcpy(binCounts, countsBefore, sizeof binCounts);
    capturedTotal = totalBefore;
}
