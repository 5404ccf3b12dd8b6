// The board of pegs, the ball pool and the counters: the whole state of the
// bean machine, in fixed tables that are zero at program start. Each thread
// has tables of its own (the program uses one; the runner runs one board per
// worker), so that boards on different threads never share a value. They are
// defined here, zero-initialised in every file that reads them, so that the
// compiler reaches them directly, with no check for a start-up initialiser.
#pragma once

#include <cstdint>

struct Peg {
    float radius;
    float x;
    float y;
    float z;
};

struct Ball {
    float x;
    float y;
    float z;
    float vx;
    float vy;
    float vz;
    float radius;
    uint8_t active; // 1: in flight, 0: free; nothing else is ever stored
};

constexpr int PegCapacity = 36;
constexpr int BallCapacity = 500;
constexpr int BinCount = 7;
// The bin edges are the x of the last row's pegs, left to right.
constexpr int FirstEdgePeg = 28;

inline thread_local Peg pegs[PegCapacity];
inline thread_local int32_t pegCount;
inline thread_local Ball balls[BallCapacity];
inline thread_local int32_t binCounts[BinCount];
inline thread_local int32_t capturedTotal;
inline thread_local float frameMillis; // this frame's duration in milliseconds
inline thread_local float emitClock;   // seconds of frame time gathered since the last release
// Balls emitBall has put into a slot: a count the tools read, which nothing
// in the simulation depends on.
inline thread_local int64_t releasedTotal;

// Edge k (0..7) of the bins; bin i lies strictly between edge i and edge i + 1.
inline float binEdge(int k) {
    return pegs[FirstEdgePeg + k].x;
}

// Writes the 36 pegs, eight rows centred on x = 0.5, then sets pegCount.
void layoutPegs();
// Two draws from placementDraw (rand() unless a tool says otherwise), x first;
// zeroes z and the velocity; leaves active alone.
void placeAtDrop(Ball& ball);
// Frees every slot and places it at a drop position: exactly 1000 draws.
void resetBalls();
