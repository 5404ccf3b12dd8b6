// The ball pass written straight from its rules, with no shortcut: every
// distance formed with its root, every peg tested. The tests hold the real
// pass to it bit for bit (on a copy of the pool in a record of its own), and
// the ball-pass benchmark times the real pass against it.
#pragma once

#include "ballpass.h"
#include "board.h"

#include <cmath>
#include <cstring>
#include <limits>

// How a contact with the ball's centre exactly above or below the peg's goes.
enum class CentredContact {
    StepAside, // x one float step towards +inf (even slot) or -inf (odd) first
    Vertical,  // no step aside: push, normal, all vertical (it bounces for ever)
};

// What one ball pass works on besides the pegs.
struct PoolState {
    Ball balls[BallCapacity];
    int32_t binCounts[BinCount];
    int32_t capturedTotal;
};

inline PoolState currentPool() {
    PoolState state;
    std::memcpy(state.balls, balls, sizeof balls);
    std::memcpy(state.binCounts, binCounts, sizeof binCounts);
    state.capturedTotal = capturedTotal;
    return state;
}

struct ReferencePass {
    CentredContact centred = CentredContact::StepAside;
    long contacts = 0;
    long centredContacts = 0; // contacts with dx == 0 and dy != 0

    static float narrow(double value) { return static_cast<float>(value); }

    void contact(Ball& ball, const Peg& peg, int slot) {
        float dx = narrow(double(peg.x) - ball.x);
        const float dy = narrow(double(peg.y) - ball.y);
        float d = narrow(std::sqrt(double(dx) * dx + double(dy) * dy));
        const float rsum = narrow(double(ball.radius) + peg.radius);
        if (!(d < rsum)) {
            return;
        }
        ++contacts;
        if (dx == 0.0f && dy != 0.0f) {
            ++centredContacts;
            if (centred == CentredContact::StepAside) {
                const float inf = std::numeric_limits<float>::infinity();
                ball.x = std::nextafter(ball.x, slot % 2 == 0 ? inf : -inf);
                dx = narrow(double(peg.x) - ball.x);
                d = narrow(std::sqrt(double(dx) * dx + double(dy) * dy));
            }
        }
        if (d == 0.0f) {
            ball.y = narrow(double(ball.y) + rsum);
        } else {
            ball.x = narrow(ball.x - double(rsum) * dx / d);
            ball.y = narrow(ball.y - double(rsum) * dy / d);
        }
        const Vec3 m = {narrow(double(ball.x) - peg.x), narrow(double(ball.y) - peg.y), 0.0f};
        const float l = narrow(std::sqrt(dot2(m, m)));
        const Vec3 n = {narrow(m.x / double(l)), narrow(m.y / double(l)), 0.0f};
        const Vec3 u = {-ball.vx, -ball.vy, 0.0f};
        const float s = narrow(dot2(n, u));
        ball.vx = narrow((2.0 * s * n.x - u.x) * double(BounceDamping));
        ball.vy = narrow((2.0 * s * n.y - u.y) * double(BounceDamping));
    }

    // The ball after its contacts with every peg of the board, in order.
    Ball contactsOf(Ball ball, int slot) {
        for (int i = 0; i < pegCount; ++i) {
            contact(ball, pegs[i], slot);
        }
        return ball;
    }

    // One whole pass of `millis` over the pool: contacts, step, capture.
    void step(PoolState& state, float millis) {
        step(state.balls, state.binCounts, state.capturedTotal, millis);
    }
    void step(Ball (&pool)[BallCapacity], int32_t (&counts)[BinCount], int32_t& captured,
              float millis) {
        const double h = millis;
        for (int slot = 0; slot < BallCapacity; ++slot) {
            Ball& ball = pool[slot];
            ball = contactsOf(ball, slot);
            if (ball.active != 1) {
                continue;
            }
            ball.x = narrow(ball.x + h * ball.vx);
            ball.y = narrow(ball.y + h * ball.vy);
            ball.z = narrow(ball.z + h * ball.vz);
            ball.vy = narrow(ball.vy - h * double(Gravity));
            if (ball.y < CaptureY) {
                ball.y = ParkY;
                ball.vx = ball.vy = ball.vz = 0.0f;
                ball.active = 0;
                for (int k = 0; k < BinCount; ++k) {
                    if (binEdge(k) < ball.x && ball.x < binEdge(k + 1)) {
                        ++counts[k];
                        ++captured;
                    }
                }
            }
        }
    }
};
