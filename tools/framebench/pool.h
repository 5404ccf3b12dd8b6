// The benchmark's ball pool: a given number of balls in flight spread over the
// board, and a copy of the whole simulated state so that every measured frame
// can start from the same one.
#pragma once

#include "board.h"

struct SimSnapshot {
    Ball balls[BallCapacity];
    int32_t binCounts[BinCount];
    int32_t capturedTotal;
    float emitClock;
};

// Slots 0 to count - 1 in flight at fixed, well-spread places over the board;
// the rest free at their drop positions.
void spreadBalls(int count);
void takeSnapshot(SimSnapshot& snapshot);
void restoreSnapshot(const SimSnapshot& snapshot);
