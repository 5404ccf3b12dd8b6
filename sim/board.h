// The board of pegs, the ball pool and the counters: the whole state of the
// bean machine, in fixed process-wide tables that are zero at program start.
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

extern Peg pegs[PegCapacity];
extern int32_t pegCount;
extern Ball balls[BallCapacity];
extern int32_t binCounts[BinCount];
extern int32_t capturedTotal;
extern float frameMillis; // this frame's duration in milliseconds
extern float emitClock;   // seconds of frame time gathered since the last release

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
