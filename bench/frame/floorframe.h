// The floor of the frame benchmark: one frame's OpenGL calls written out flat,
// from values taken from the real program before timing, with no simulation,
// shell or window layer behind them. What the real frame costs above this is
// the program's own.
#pragma once

#include "board.h"

struct FloorFrame {
    float lightPosition[4];
    int32_t pegCount;
    Peg pegs[PegCapacity];
    int32_t ballCount;
    float ballX[BallCapacity + 1], ballY[BallCapacity + 1], ballZ[BallCapacity + 1];
    float ballRadius[BallCapacity + 1];
    float barTops[BinCount];
};

// What the real frame will draw, starting from the current simulated state
// (the state that the frame's update left): the balls where the ball pass
// draws them and the bars as they stand after it. The state is left as found.
// Needs the scene's context current: the ball pass it runs draws.
void recordFloorFrame(FloorFrame& frame, const float lightPosition[4]);

// The fixed state and view that the program sets up once per context.
bool setUpFloorState();
void releaseFloorState();
// One frame: clear, pegs, balls, bars, flush (the caller swaps).
void drawFloorFrame(const FloorFrame& frame);
