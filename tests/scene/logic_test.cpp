// The scene's setup and per-frame update, without looking at pixels: requests
// from the key table, the frame time, what a second setup keeps and renews, and
// the quadrics' lifetime.
#include "frametimecases.h"
#include "quadriccount.h"
#include "scenefixture.h"

#include "scene.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the shell's table holds when a frame starts: `down` for a key held,
// `pressed` for a new key-down since the last frame (held or already up; an
// auto-repeat sets only `down`).
struct KeyCase {
    const char* name;
    int32_t escape;
    int32_t f1;
    std::vector<Request> expected;
    int32_t escapePressed = 0;
    int32_t f1Pressed = 0;
};

void PrintTo(const KeyCase& keys, std::ostream* os) {
    *os << keys.name;
}

class KeyRequestTest : public SceneTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRequestTest, UpdateTurnsKeysIntoRequests) {
    keys.down[VK_ESCAPE] = GetParam().escape;
    keys.down[VK_F1] = GetParam().f1;
    keys.pressed[VK_ESCAPE] = GetParam().escapePressed;
    keys.pressed[VK_F1] = GetParam().f1Pressed;
    updateScene(16);

    std::vector<Request> made;
    for (const RequestEntry& entry : requestLog) {
        made.push_back(entry.request);
        EXPECT_EQ(entry.window, &appWindow);
    }
    EXPECT_EQ(made, GetParam().expected);
    // The scene only reads what is held; the presses it has taken are gone.
    EXPECT_EQ(keys.down[VK_ESCAPE], GetParam().escape);
    EXPECT_EQ(keys.down[VK_F1], GetParam().f1);
    EXPECT_EQ(keys.pressed[VK_ESCAPE], 0);
    EXPECT_EQ(keys.pressed[VK_F1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRequestTest,
    ::testing::Values(KeyCase{"NoKey", 0, 0, {}}, KeyCase{"Escape", 1, 0, {Request::Quit}},
                      // F1 toggles only on a new press; Escape quits while down.
                      KeyCase{"F1Pressed", 0, 1, {Request::ModeToggle}, 0, 1},
                      KeyCase{"F1HeldWithoutANewPress", 0, 1, {}},
                      KeyCase{"BothQuitFirst", 1, 1, {Request::Quit, Request::ModeToggle}, 0, 1},
                      KeyCase{"BothHeldOnlyQuits", 1, 1, {Request::Quit}},
                      KeyCase{"OtherValues", 2, -1, {}}, KeyCase{"MoreOtherValues", -1, 256, {}},
                      KeyCase{"EscapeWithOddF1", 1, 2, {Request::Quit}},
                      // Pressed and released again before the frame: still one request.
                      KeyCase{"EscapeTapped", 0, 0, {Request::Quit}, 1, 0},
                      KeyCase{"F1Tapped", 0, 0, {Request::ModeToggle}, 0, 1},
                      KeyCase{
                          "BothTappedQuitFirst", 0, 0, {Request::Quit, Request::ModeToggle}, 1, 1},
                      // Escape pressed and still held: one request, not two.
                      KeyCase{"EscapePressedAndHeld", 1, 0, {Request::Quit}, 1, 0},
                      KeyCase{"OddPressValues", 0, 0, {}, 2, -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(SceneTest, APressMakesOneRequestInTheNextFrameOnly) {
    // The shell's table after a key-down and a key-up between two frames.
    for (int key : {VK_ESCAPE, VK_F1}) {
        requestLog.clear();
        keys.pressed[key] = 1;
        for (int frame = 0; frame < 3; ++frame) {
            updateScene(16);
        }
        ASSERT_EQ(requestLog.size(), 1u) << key;
        EXPECT_EQ(requestLog[0].request, key == VK_ESCAPE ? Request::Quit : Request::ModeToggle);
    }
    // Every press is taken, not only those of the two keys read.
    keys.pressed['A'] = 1;
    updateScene(16);
    for (int32_t entry : keys.pressed) {
        EXPECT_EQ(entry, 0);
    }
}

TEST_F(SceneTest, F1HeldWithRepeatsTogglesOnceUntilPressedAgain) {
    // The shell's table as F1 goes down, auto-repeats (each repeat sets only
    // `down`, as the window procedure does) and comes up, frame by frame.
    struct Frame {
        int32_t down;
        int32_t pressed;
    };
    const Frame frames[] = {{1, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0},
                            {0, 0}, {1, 1}, {1, 0}, {1, 0}, {0, 0}};
    for (const Frame& frame : frames) {
        keys.down[VK_F1] = frame.down;
        keys.pressed[VK_F1] = frame.pressed;
        updateScene(16);
    }
    ASSERT_EQ(requestLog.size(), 2u); // one per press, none for the repeats
    for (const RequestEntry& entry : requestLog) {
        EXPECT_EQ(entry.request, Request::ModeToggle);
    }
}

TEST_F(SceneTest, EachFrameWithEscapeDownRequestsQuitAgain) {
    keys.down[VK_ESCAPE] = 1;
    for (int frame = 0; frame < 3; ++frame) {
        updateScene(16);
    }
    keys.down[VK_ESCAPE] = 0;
    updateScene(16);
    ASSERT_EQ(requestLog.size(), 3u);
    for (const RequestEntry& entry : requestLog) {
        EXPECT_EQ(entry.request, Request::Quit);
    }
}

class FrameTimeTest : public SceneTest, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTimeTest, ElapsedTimeReachesFrameMillisInFull) {
    frameMillis = -1.0f;
    updateScene(GetParam().elapsedMillis);
    // Compared bit for bit: the conversion must round, never clamp or wrap negative.
    uint32_t got = 0;
    uint32_t want = 0;
    std::memcpy(&got, &frameMillis, sizeof got);
    std::memcpy(&want, &GetParam().expected, sizeof want);
    EXPECT_EQ(got, want) << GetParam().elapsedMillis << " became " << frameMillis;
}

INSTANTIATE_TEST_SUITE_P(Elapsed, FrameTimeTest, ::testing::ValuesIn(FrameTimeCases),
                         [](const ::testing::TestParamInfo<FrameTimeCase>& info) {
                             return "Millis" + std::to_string(info.param.elapsedMillis);
                         });

TEST_F(SceneTest, FrameTimeIsStoredBeforeTheReleaseLooksAtIt) {
    // From a stopped clock only this frame's own 150 ms can release the ball.
    emitClock = 0.0f;
    frameMillis = 0.0f;
    updateScene(150);
    EXPECT_EQ(balls[0].active, 1);
    EXPECT_EQ(emitClock, 0.0f);
}

TEST_F(SceneTest, SetupAfterAToggleKeepsCountsAndClockButEmptiesTheBoard) {
    const int32_t counts[BinCount] = {3, 0, 7, 12, 5, 1, 0};
    std::memcpy(binCounts, counts, sizeof counts);
    capturedTotal = 28;
    emitClock = 0.08f;
    frameMillis = 33.0f;
    for (int i = 0; i < 40; ++i) {
        balls[i].active = 1;
        balls[i].x = -2.0f + 0.1f * i;
        balls[i].y = -3.0f;
        balls[i].vy = -0.01f;
    }
    pegCount = 0;

    // The shell's toggle: shutdown, a new window, setup again with the same records.
    shutdownScene();
    AppClass otherClass;
    AppWindow otherWindow;
    KeyTable otherKeys;
    prepareAppWindow(NULL, otherClass, otherWindow, otherKeys);
    ASSERT_EQ(initScene(otherWindow, otherKeys), 1);

    EXPECT_EQ(0, std::memcmp(binCounts, counts, sizeof counts));
    EXPECT_EQ(capturedTotal, 28);
    EXPECT_EQ(emitClock, 0.08f);
    EXPECT_EQ(frameMillis, 33.0f);
    EXPECT_EQ(pegCount, 36);
    for (int i = 0; i < BallCapacity; ++i) {
        ASSERT_EQ(balls[i].active, 0) << "slot " << i;
        ASSERT_TRUE(balls[i].y >= 1.51f && balls[i].y <= 2.5f) << "slot " << i;
        ASSERT_EQ(balls[i].vy, 0.0f) << "slot " << i;
    }
    // The new references are the ones used, and the carried-over clock decides the
    // next release: 0.08 s + 30 ms passes a tenth of a second.
    otherKeys.down[VK_ESCAPE] = 1;
    updateScene(30);
    ASSERT_EQ(requestLog.size(), 1u);
    EXPECT_EQ(requestLog[0].window, &otherWindow);
    EXPECT_EQ(balls[0].active, 1);
    EXPECT_EQ(emitClock, 0.0f);
}

struct ToggleCase {
    const char* name;
    bool shutdownBetween; // the shell's order; without it each setup must still free the last
};

void PrintTo(const ToggleCase& toggle, std::ostream* os) {
    *os << toggle.name;
}

class QuadricLifetimeTest : public SceneTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(QuadricLifetimeTest, AHundredSetupsLeaveNoQuadricBehind) {
    for (int i = 0; i < 100; ++i) {
        if (GetParam().shutdownBetween) {
            shutdownScene();
        }
        ASSERT_EQ(initScene(appWindow, keys), 1);
        drawScene();
        ASSERT_LE(liveQuadrics(), 2) << "setup " << i;
    }
    EXPECT_EQ(liveQuadrics(), 2);
    shutdownScene();
    EXPECT_EQ(liveQuadrics(), 0);
    EXPECT_EQ(pegQuadric, nullptr);
    EXPECT_EQ(ballQuadric, nullptr);
    EXPECT_EQ(quadricCount.unknown, 0);
    EXPECT_EQ(quadricCount.untracked, 0);
    EXPECT_EQ(quadricCount.made, quadricCount.released);
}

INSTANTIATE_TEST_SUITE_P(Toggles, QuadricLifetimeTest,
                         ::testing::Values(ToggleCase{"ShutdownBetween", true},
                                           ToggleCase{"SetupAfterSetup", false}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) {
                             return std::string(info.param.name);
                         });

class QuadricFailureTest : public SceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuadricFailureTest, SetupReportsFailureAndKeepsNoQuadric) {
    shutdownScene();
    failQuadricCreation(GetParam());
    EXPECT_EQ(initScene(appWindow, keys), 0);
    EXPECT_EQ(liveQuadrics(), 0);
    EXPECT_EQ(pegQuadric, nullptr);
    EXPECT_EQ(ballQuadric, nullptr);
    // What the shell does next: shutdown before closing; nothing is released twice.
    shutdownScene();
    EXPECT_EQ(quadricCount.unknown, 0);
    // A later window can still be set up.
    failQuadricCreation(0);
    EXPECT_EQ(initScene(appWindow, keys), 1);
    EXPECT_EQ(liveQuadrics(), 2);
}

INSTANTIATE_TEST_SUITE_P(WhichCreation, QuadricFailureTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("PegQuadric")
                                                    : std::string("BallQuadric");
                         });

} // namespace
