#include "ballpass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

double dot2(Vec3 a, Vec3 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

// The square roots, minima and maxima of the pass are the processor's own
// instructions, inline: a C library's may be other code (on 32-bit Windows
// mingw-w64's are x87 code, which rounds twice). The library is built with
// -fno-math-errno, so std::sqrt is the one instruction, correctly rounded on
// every target; cmake/sse-reach.sh checks the linked 32-bit executables.

// The next float after x towards `side` (+ or - infinity), as nextafterf
// gives it, from the bits: x is finite here.
float stepTowards(float x, float side) {
    if (x == side || x != x) {
        return x;
    }
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if (x == 0.0f) {
        bits = side > 0.0f ? 1u : 0x80000001u; // the smallest subnormal, signed
    } else if ((x > 0.0f) == (side > 0.0f)) {
        bits += 1; // away from zero
    } else {
        bits -= 1; // towards zero
    }
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The length of (dx, dy), formed in double precision and stored as a float.
float distance(float dx, float dy) {
    return static_cast<float>(
        std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// Every named value below is stored in single precision; each formula is
// evaluated in double precision and narrowed once, when it is stored.
// `side` is the way a ball centred exactly above or below the peg is nudged.
void resolveContact(Ball& ball, const Peg& peg, float side) {
    float dx = static_cast<float>(static_cast<double>(peg.x) - ball.x);
    const float dy = static_cast<float>(static_cast<double>(peg.y) - ball.y);
    const float rsum = static_cast<float>(static_cast<double>(ball.radius) + peg.radius);
    // Exact prefilter: d can never be smaller than |dx| or |dy| (squares of
    // floats are exact in double and sqrt and narrowing are monotone), so
    // skipping the square root here changes no result.
    if (std::fabs(dx) >= rsum || std::fabs(dy) >= rsum) {
        return;
    }
    float d = distance(dx, dy);
    if (d >= rsum) {
        return; // touching is no contact
    }
    // A centre exactly above or below the peg's would be pushed, turned and
    // pulled only vertically, and would bounce on the peg's top for ever. One
    // float step aside (right from an even slot, left from an odd one) breaks
    // the tie; the offset then about doubles at each contact and the ball
    // rolls off within some twenty of them. No other contact is moved aside.
    if (dx == 0.0f && dy != 0.0f) {
        ball.x = stepTowards(ball.x, side);
        dx = static_cast<float>(static_cast<double>(peg.x) - ball.x);
        d = distance(dx, dy);
    }
    // The push-out moves the ball by the full sum of the radii, away from the
    // peg. A centre exactly on the peg's has no direction; it goes straight up,
    // as if it had landed on the top of the peg.
    if (d > 0.0f) {
        ball.x = static_cast<float>(ball.x - static_cast<double>(rsum) * dx / d);
        ball.y = static_cast<float>(ball.y - static_cast<double>(rsum) * dy / d);
    } else {
        ball.y = static_cast<float>(static_cast<double>(ball.y) + rsum);
    }
    const Vec3 m = {static_cast<float>(static_cast<double>(ball.x) - peg.x),
                    static_cast<float>(static_cast<double>(ball.y) - peg.y), 0.0f};
    const float l = static_cast<float>(std::sqrt(dot2(m, m)));
    const Vec3 n = {static_cast<float>(static_cast<double>(m.x) / l),
                    static_cast<float>(static_cast<double>(m.y) / l), 0.0f};
    const Vec3 u = {-ball.vx, -ball.vy, 0.0f};
    const float s = static_cast<float>(dot2(n, u));
    ball.vx = static_cast<float>((2.0 * s * n.x - u.x) * static_cast<double>(BounceDamping));
    ball.vy = static_cast<float>((2.0 * s * n.y - u.y) * static_cast<double>(BounceDamping));
}

// This thread's pegs (board.h), reached once per pass and handed down:
// where a thread's variable costs a call to reach (the Windows builds keep
// them in emulated thread storage), the pass pays it once, not per peg or ball.
// The counters are reached only when a ball is caught.
struct BoardPegs {
    const Peg* pegs;
    int32_t pegCount;
};

// The pegs in columns, so that the reach test of one ball against every peg
// is a plain loop over arrays that the compiler turns into vector operations.
struct PegColumns {
    float x[PegCapacity];
    float y[PegCapacity];
    float radius[PegCapacity];
};

// near[i] = 1 when neither component alone keeps the ball out of peg i's
// reach; returns whether any is. A float difference or sum of two floats
// rounds exactly as the double one narrowed, so this is resolveContact's
// prefilter for all pegs at once. Lanes as wide as a float keep it vectorised.
int32_t markNearPegs(const Ball& ball, const PegColumns& columns, int32_t near[PegCapacity]) {
    const float bx = ball.x, by = ball.y, br = ball.radius;
    int32_t any = 0;
    for (int i = 0; i < PegCapacity; ++i) {
        const float rsum = br + columns.radius[i];
        near[i] = (std::fabs(columns.x[i] - bx) < rsum) & (std::fabs(columns.y[i] - by) < rsum);
        any |= near[i];
    }
    return any;
}

void resolveContacts(Ball& ball, const BoardPegs& board, const PegColumns& columns, float side) {
    int32_t near[PegCapacity];
    if (!markNearPegs(ball, columns, near)) {
        return; // the usual case: no peg within reach
    }
    for (int i = 0; i < board.pegCount; ++i) {
        if (!near[i]) {
            continue;
        }
        const float x = ball.x, y = ball.y;
        resolveContact(ball, board.pegs[i], side);
        if (ball.x != x || ball.y != y) {
            markNearPegs(ball, columns, near); // later pegs see the new position
        }
    }
}

void captureIfBelow(Ball& ball, const BoardPegs& board) {
    if (!(ball.y < CaptureY)) {
        return;
    }
    ball.y = ParkY;
    ball.vx = 0.0f;
    ball.vy = 0.0f;
    ball.vz = 0.0f;
    ball.active = 0;
    for (int k = 0; k < BinCount; ++k) {
        // binEdge(k) and binEdge(k + 1), from the pegs at hand.
        const Peg* const edges = board.pegs + FirstEdgePeg;
        if (edges[k].x < ball.x && ball.x < edges[k + 1].x) {
            binCounts[k] += 1;
            capturedTotal += 1;
        }
    }
}

// A slot whose centre lies this far or farther above the highest peg is out
// of every peg's reach. Exactly so, not nearly: for every peg i, py_i <= topY
// and r_i <= widestRadius, and float subtraction and addition round
// monotonically, so fl(by - py_i) >= fl(by - topY) >= fl(br + widestRadius)
// >= fl(br + r_i), which is the reach test of markNearPegs failing for every
// peg. Every free slot rests there (y 1.51 and up, the top peg at 0.5, the
// reach 0.275), and so does every new ball until it has fallen a unit: the
// pass goes on to test all of them whenever they are anywhere else.
struct ReachAbovePegs {
    float topY = -Infinity;
    float widestRadius = -Infinity;

    bool outOfReach(const Ball& ball) const { return ball.y - topY >= ball.radius + widestRadius; }
};

} // namespace

void stepBalls() {
    const BoardPegs board{pegs, pegCount};
    Ball* const pool = balls;
    const double h = frameMillis;
    PegColumns columns;
    ReachAbovePegs reach;
    for (int i = 0; i < PegCapacity; ++i) {
        // Entries past pegCount are out of every ball's reach: the negative
        // radius makes the reach negative.
        const bool used = i < board.pegCount;
        columns.x[i] = used ? board.pegs[i].x : 0.0f;
        columns.y[i] = used ? board.pegs[i].y : 0.0f;
        columns.radius[i] = used ? board.pegs[i].radius : -1e30f;
        if (used) {
            // Pegs are never NaN, and a zero's sign does not change
            // outOfReach: std::max is fmax here.
            reach.topY = std::max(reach.topY, board.pegs[i].y);
            reach.widestRadius = std::max(reach.widestRadius, board.pegs[i].radius);
        }
    }
    for (int slot = 0; slot < BallCapacity; ++slot) {
        Ball& ball = pool[slot];
        if (!reach.outOfReach(ball)) {
            resolveContacts(ball, board, columns, slot % 2 == 0 ? Infinity : -Infinity);
        }
        if (ball.active != 1) {
            continue;
        }
        drawBall(ball);
        ball.x = static_cast<float>(ball.x + h * ball.vx);
        ball.y = static_cast<float>(ball.y + h * ball.vy);
        ball.z = static_cast<float>(ball.z + h * ball.vz);
        ball.vy = static_cast<float>(ball.vy - h * static_cast<double>(Gravity));
        captureIfBelow(ball, board);
    }
}
