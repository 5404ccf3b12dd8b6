// The simulation must give bit-identical results on every build the program
// ships in (Linux x86-64, Windows 32-bit, Windows 64-bit): single-precision
// storage with double-precision evaluation leaves no room for x87 extended
// precision or fused multiply-adds. A fixed scene, driven without a single
// draw from rand(), is hashed after every frame, and the hash is pinned.
#include "draws.h"
#include "emit.h"
#include "fixture.h"
#include "frametime.h"
#include "ballreference.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

    // Every stored bit of the simulation's state, field by field (no padding).
    void hashState() {
        for (const Ball& ball : balls) {
            f32(ball.x);
            f32(ball.y);
            f32(ball.z);
            f32(ball.vx);
            f32(ball.vy);
            f32(ball.vz);
            f32(ball.radius);
            byte(ball.active);
        }
        for (const Peg& peg : pegs) {
            f32(peg.radius);
            f32(peg.x);
            f32(peg.y);
            f32(peg.z);
        }
        i32(pegCount);
        for (int32_t count : binCounts) {
            i32(count);
        }
        i32(capturedTotal);
        f32(frameMillis);
        f32(emitClock);
    }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Frames as the shell reports them: none, short ones, and pauses up to the
// longest count the tick difference can give.
const uint32_t LongFrames[] = {0u,   1u,    16u,    17u,         33u,
                               100u, 1000u, 65536u, 2147483648u, 4294967295u};
const uint32_t ShortFrames[] = {0u, 1u, 16u, 17u, 33u};
constexpr int ShortFrameRounds = 120; // about 8 s of simulated time

// Slots spread over the whole board and beyond its sides, from integer
// patterns: many start inside a peg, one in five is free. Unshifted, the
// columns of slots fall on the pegs' x, and those with no sideways speed land
// exactly on top of a peg.
void placeSpreadPool(double shift) {
    for (int i = 0; i < BallCapacity; ++i) {
        Ball& ball = balls[i];
        ball.x = static_cast<float>(-3.6 + (i * 37 % 160) * 0.05 + shift);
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

struct SceneRun {
    Fnv1a hash;
    ReferencePass reference; // run beside the real pass on a copy of the pool
    int framesUnlikeReference = 0;
};

void runFrame(uint32_t elapsedMillis, SceneRun& run) {
    frameMillis = toFrameMillis(elapsedMillis);
    // A release would draw from rand(); with every slot in flight there is none.
    if (poolFull()) {
        emitBall();
    }
    PoolState expected = currentPool();
    run.reference.step(expected, frameMillis);
    stepBalls();
    clearDrawCalls();
    const PoolState actual = currentPool();
    run.framesUnlikeReference += std::memcmp(&expected, &actual, sizeof actual) != 0;
    run.hash.hashState();
}

// Phase one: every slot in flight, frames of every length reach only the
// emission clock. Phase two: the spread pool bounces through the board and
// the long frames at the end carry every ball below it.
void runScene(double shift, SceneRun& run) {
    layoutPegs();
    for (Ball& ball : balls) {
        ball = Ball{0.5f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.075f, 1};
    }
    for (uint32_t elapsed : LongFrames) {
        frameMillis = toFrameMillis(elapsed);
        emitBall();
        run.hash.hashState();
    }
    placeSpreadPool(shift);
    for (int round = 0; round < ShortFrameRounds; ++round) {
        for (uint32_t elapsed : ShortFrames) {
            runFrame(elapsed, run);
        }
    }
    for (uint32_t elapsed : LongFrames) {
        runFrame(elapsed, run);
    }
}

struct Scene {
    const char* name;
    double shift;
    CentredContact rule; // of the reference the pass must match frame by frame
    bool reachesCentredContacts;
    const char* hash;
};

std::ostream& operator<<(std::ostream& out, const Scene& scene) {
    return out << scene.name;
}

class DeterminismTest : public SimTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(DeterminismTest, FixedSceneHashesToThePinnedValueOnEveryBuild) {
    const Scene scene = GetParam();
    SceneRun run;
    run.reference.centred = scene.rule;
    const int draws = drawsMadeBy(12345u, [&] { runScene(scene.shift, run); });
    EXPECT_EQ(draws, 0) << "the scene must not depend on the C library's generator";
    EXPECT_EQ(run.framesUnlikeReference, 0);
    if (scene.reachesCentredContacts) {
        EXPECT_GT(run.reference.centredContacts, 0);
    } else {
        EXPECT_EQ(run.reference.centredContacts, 0);
    }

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
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(run.hash.value()));
    EXPECT_STREQ(hex, scene.hash) << "bins " << binCounts[0] << " " << binCounts[1] << " "
                                  << binCounts[2] << " " << binCounts[3] << " " << binCounts[4]
                                  << " " << binCounts[5] << " " << binCounts[6] << ", captured "
                                  << capturedTotal << ", emitClock " << emitClock
                                  << ", centred contacts " << run.reference.centredContacts;
}

// Where no ball is ever centred on a peg, stepping aside changes nothing: the
// pass gives the frames and the hash of the reference pass without the step.
const Scene Scenes[] = {
    {"BallsOnThePegColumns", 0.0, CentredContact::StepAside, true, "90abd4a55bab290a"},
    {"BallsBesideThePegColumns", 0.0125, CentredContact::Vertical, false, "c2b20ee4394b3106"}};

INSTANTIATE_TEST_SUITE_P(Scenes, DeterminismTest, ::testing::ValuesIn(Scenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

// The runner runs boards side by side, one per thread: each thread's board is
// its own, so both scenes, twice each and all at once, give the pinned hashes.
TEST(DeterminismOnThreads, EachThreadRunsItsOwnBoardToThePinnedHash) {
    constexpr int Threads = 4;
    std::string hashes[Threads];
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &hashes] {
            const Scene& scene = Scenes[t % 2];
            SceneRun run;
            run.reference.centred = scene.rule;
            runScene(scene.shift, run);
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx",
                          static_cast<unsigned long long>(run.hash.value()));
            hashes[t] = hex;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(hashes[t], Scenes[t % 2].hash) << "thread " << t;
    }
}

} // namespace
