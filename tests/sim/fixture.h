// The simulation's state is the thread's own; every test starts from the state
// the program has at start-up (all zero) and leaves nothing to the next one.
#pragma once

#include "ballpass.h"
#include "board.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <cstring>

// Every field bit for bit; the padding after `active` is not part of a ball.
inline bool sameBall(const Ball& a, const Ball& b) {
    const float fa[] = {a.x, a.y, a.z, a.vx, a.vy, a.vz, a.radius};
    const float fb[] = {b.x, b.y, b.z, b.vx, b.vy, b.vz, b.radius};
    return std::memcmp(fa, fb, sizeof fa) == 0 && a.active == b.active;
}

inline void clearSimState() {
    std::memset(pegs, 0, sizeof pegs);
    pegCount = 0;
    std::memset(balls, 0, sizeof balls);
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    releasedTotal = 0;
    frameMillis = 0.0f;
    emitClock = 0.0f;
    clearDrawCalls();
}

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override { clearSimState(); }
    void TearDown() override { clearSimState(); }

    // Every slot free at a rest position like the ones the program gives
    // free slots: well above the board, so no peg reaches it.
    static void parkAllSlots() {
        for (Ball& ball : balls) {
            ball = Ball{0.5f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.075f, 0};
        }
    }

    static Ball& putBall(int slot, float x, float y, float vx, float vy, uint8_t active = 1) {
        balls[slot] = Ball{x, y, 0.0f, vx, vy, 0.0f, 0.075f, active};
        return balls[slot];
    }

    static int binSum() {
        int sum = 0;
        for (int count : binCounts) {
            sum += count;
        }
        return sum;
    }
};
