// The per-frame ball pass: peg contacts, drawing, the Euler step and capture.
#pragma once

#include "board.h"

constexpr float Gravity = 0.000008f;     // board units per millisecond squared
constexpr float BounceDamping = 0.0625f; // applied to the whole reflected velocity
constexpr float CaptureY = -6.5f;
constexpr float ParkY = 2.0f;

struct Vec3 {
    float x;
    float y;
    float z;
};

// a.x*b.x + a.y*b.y in double precision; z does not enter.
double dot2(Vec3 a, Vec3 b);

// One step of every slot by frameMillis. Calls drawBall once per active ball,
// after its contacts and before it moves.
void stepBalls();

// Supplied by whoever links the simulation: the scene draws a sphere, the
// headless tools draw nothing, tests record the calls.
void drawBall(const Ball& ball);
