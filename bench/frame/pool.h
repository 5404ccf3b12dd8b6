// The benchmark's ball pools: a given number of balls in flight spread over the
// board, or a pool saved from a run of the real frame loop; and a copy of the
// whole simulated state so that every measured frame starts from the same one.
#pragma once

#include "board.h"

struct SimSnapshot {
    Ball balls[BallCapacity];
    int32_t binCounts[BinCount];
    int32_t capturedTotal;
    float emitClock;
};

// Slots 0 to count - 1 in flight at fixed, well-spread places over the board,
// the rest free at their drop positions; the bins holding 64 balls in binomial
// shares and the emission clock at zero, so that no ball is released during a
// measured frame.
void spreadBalls(int count);
void takeSnapshot(SimSnapshot& snapshot);
void restoreSnapshot(const SimSnapshot& snapshot);
int snapshotBallsInFlight(const SimSnapshot& snapshot);

// A snapshot as text, every float as its bit pattern: the same file reads back
// exactly in every build. Both return false when the file cannot be used.
bool saveSnapshot(const SimSnapshot& snapshot, const char* path);
bool loadSnapshot(SimSnapshot& snapshot, const char* path);
