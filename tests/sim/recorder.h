// The test suite's drawBall: every call is kept so tests can see which slots
// the ball pass drew, in which order, and where each ball stood at the call.
#pragma once

#include "board.h"

#include <vector>

struct DrawCall {
    int slot;  // index into balls
    Ball ball; // the ball as it stood at the call
};

// Calls since the last clearDrawCalls().
const std::vector<DrawCall>& drawCalls();
void clearDrawCalls();
