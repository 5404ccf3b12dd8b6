// The simulation must give bit-identical results on every build the program
// ships in (Linux x86-64, Windows 32-bit, Windows 64-bit): single-precision
// storage with double-precision evaluation leaves no room for x87 extended
// precision or fused multiply-adds. A fixed scene, driven without a single
// draw from rand(), is hashed after every frame, and the hash is pinned.
#include "draws.h"
#include "emit.h"
#include "fixture.h"
#include "frametime.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// 64-bit FNV-1a over explicit little-endian bytes, so the value does not
// depend on the byte order of the machine.
class Fnv1a {
  public:
    void byte(uint8_t value) {
        hash_ ^= value;
        hash_ *= 0x100000001b3ull;
    }
    void u32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<uint8_t>(value >> shift));
        }
    }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void f32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Every stored bit of the simulation's state, field by field (no padding).
void hashState(Fnv1a& hash) {
    for (const Ball& ball : balls) {
        hash.f32(ball.x);
        hash.f32(ball.y);
        hash.f32(ball.z);
        hash.f32(ball.vx);
        hash.f32(ball.vy);
        hash.f32(ball.vz);
        hash.f32(ball.radius);
        hash.byte(ball.active);
    }
    for (const Peg& peg : pegs) {
        hash.f32(peg.radius);
        hash.f32(peg.x);
        hash.f32(peg.y);
        hash.f32(peg.z);
    }
    hash.i32(pegCount);
    for (int32_t count : binCounts) {
        hash.i32(count);
    }
    hash.i32(capturedTotal);
    hash.f32(frameMillis);
    hash.f32(emitClock);
}

// Frames as the shell reports them: none, short ones, and pauses up to the
// longest count the tick difference can give.
const uint32_t LongFrames[] = {0u,   1u,    16u,    17u,         33u,
                               100u, 1000u, 65536u, 2147483648u, 4294967295u};
const uint32_t ShortFrames[] = {0u, 1u, 16u, 17u, 33u};
constexpr int ShortFrameRounds = 120; // about 8 s of simulated time

// Slots spread over the whole board and beyond its sides, from integer
// patterns: many start inside a peg, one in five is free.
void placeSpreadPool() {
    for (int i = 0; i < BallCapacity; ++i) {
        Ball& ball = balls[i];
        ball.x = static_cast<float>(-3.6 + (i * 37 % 160) * 0.05);
        ball.y = static_cast<float>(-6.4 + (i * 53 % 170) * 0.05);
        ball.z = 0.0f;
        ball.vx = static_cast<float>(((i * 29) % 21 - 10) * 0.0004);
        ball.vy = static_cast<float>(((i * 31) % 17 - 8) * 0.0005);
        ball.vz = 0.0f;
        ball.radius = 0.075f;
        ball.active = i % 5 == 0 ? 0 : 1;
    }
}

bool poolFull() {
    for (const Ball& ball : balls) {
        if (ball.active == 0) {
            return false;
        }
    }
    return true;
}

void runFrame(uint32_t elapsedMillis, Fnv1a& hash) {
    frameMillis = toFrameMillis(elapsedMillis);
    // A release would draw from rand(); with every slot in flight there is none.
    if (poolFull()) {
        emitBall();
    }
    stepBalls();
    clearDrawCalls();
    hashState(hash);
}

// Phase one: every slot in flight, frames of every length reach only the
// emission clock. Phase two: the spread pool bounces through the board and
// the long frames at the end carry every ball below it.
uint64_t runScene() {
    Fnv1a hash;
    layoutPegs();
    for (Ball& ball : balls) {
        ball = Ball{0.5f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.075f, 1};
    }
    for (uint32_t elapsed : LongFrames) {
        frameMillis = toFrameMillis(elapsed);
        emitBall();
        hashState(hash);
    }
    placeSpreadPool();
    for (int round = 0; round < ShortFrameRounds; ++round) {
        for (uint32_t elapsed : ShortFrames) {
            runFrame(elapsed, hash);
        }
    }
    for (uint32_t elapsed : LongFrames) {
        runFrame(elapsed, hash);
    }
    return hash.value();
}

using DeterminismTest = SimTest;

TEST_F(DeterminismTest, FixedSceneHashesToThePinnedValueOnEveryBuild) {
    uint64_t result = 0;
    const int draws = drawsMadeBy(12345u, [&] { result = runScene(); });
    EXPECT_EQ(draws, 0) << "the scene must not depend on the C library's generator";

    // The state the hash stands for: balls did reach the bins, and the
    // phase with the full pool never released one.
    int sum = 0;
    for (int count : binCounts) {
        EXPECT_GT(count, 0);
        sum += count;
    }
    EXPECT_EQ(sum, capturedTotal);
    EXPECT_GT(emitClock, 4000000.0f);

    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(result));
    EXPECT_STREQ(hex, "a4d0551c147102bb")
        << "bins " << binCounts[0] << " " << binCounts[1] << " " << binCounts[2] << " "
        << binCounts[3] << " " << binCounts[4] << " " << binCounts[5] << " " << binCounts[6]
        << ", captured " << capturedTotal << ", emitClock " << emitClock;
}

} // namespace
