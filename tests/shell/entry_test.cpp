// The whole program on the layer: WinMain with the recording scene, boxes
// answered by script, under a 1024x768 screen.
#include "sdlsupport.h"

#include "messages.h"
#include "signals.h"

#include <GL/gl.h>

#include <csignal>

#include <atomic>
#include <thread>

namespace {

const std::set<std::string> Milestones = {"CreateWindowExA", "initScene", "shutdownScene",
                                          "DestroyWindow", "UnregisterClassA"};

TEST_F(ProgramRun, ToggleRebuildsWithAClearKeyTableAndAFreshClock) {
    testAnswerBoxes({IDNO, IDOK});
    sceneOnUpdate = [](AppWindow& window, int frame, uint32_t) {
        if (sceneRecord.openings.size() == 1) {
            if (frame == 2) {
                testPushKey(window.windowHandle, SDLK_a, true);
            } else if (frame == 3 && window.keys->down['A'] == 1 &&
                       window.keys->pressed['A'] == 1) {
                testSetTickOffset(100000); // a stale lastTick would show 100 s of elapsed time
                requestModeToggle(window);
            } else if (frame > 100) {
                requestQuit(window);
            }
        } else if (frame == 2) {
            requestQuit(window);
        }
    };
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(sceneRecord.openings.size(), 2u);
    EXPECT_TRUE(sceneRecord.openings[1].keysClear);
    const size_t firstOfSecond = sceneRecord.elapsed.size() - 2;
    EXPECT_LT(sceneRecord.elapsed[firstOfSecond], 100000u);
    const OpeningSnapshot& second = sceneRecord.openings[1];
    EXPECT_LE(second.tickAtInit - second.lastTick, 1000u);
}

TEST_F(ProgramRun, TheCloseButtonEndsTheRunAsEscapeDoes) {
    testAnswerBoxes({IDNO});
    playFrames({{2, [](AppWindow& window) { sendCloseRequest(window.windowHandle); }}});
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(keepRunning, 0);
    EXPECT_EQ(sceneRecord.openings.size(), 1u);
    EXPECT_EQ(sceneRecord.shutdownCalls, 1);
    EXPECT_EQ(testCalls("PeekMessageA").back().msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(ProgramRun, ElapsedTimeIsRightAcrossAWrapOfTheTickCounter) {
    testAnswerBoxes({IDNO});
    // The counter wraps 3 s from now: after the opening, however slow the machine.
    testSetTickOffset(0u - GetTickCount() - 3000u);
    static uint32_t frameStart;
    static int framesAfterWrap;
    framesAfterWrap = 0;
    sceneOnUpdate = [](AppWindow& window, int, uint32_t elapsed) {
        frameStart = window.lastTick + elapsed; // this frame's reading of the counter
        if (frameStart < 0x80000000u && ++framesAfterWrap == 5) {
            requestQuit(window);
        }
    };
    EXPECT_EQ(runProgram(), 0);
    const OpeningSnapshot& opening = sceneRecord.openings.at(0);
    EXPECT_GT(opening.lastTick, 0xF0000000u); // opened before the wrap
    EXPECT_LT(frameStart, 0x80000000u);       // ended after it
    uint64_t total = 0;
    for (uint32_t elapsed : sceneRecord.elapsed) {
        EXPECT_LT(elapsed, 3000u); // no frame sees the wrap as a jump
        total += elapsed;
    }
    // The frames' times add up to exactly the time from the opening to the last frame.
    EXPECT_EQ(total, static_cast<uint32_t>(frameStart - opening.lastTick));
}

TEST_F(ProgramRun, WhileMinimisedNoFrameRunsAndTheLoopWaits) {
    testAnswerBoxes({IDNO});
    // The time spent minimised: 100 s on the tick counter, however long the
    // machine takes to get there.
    static constexpr uint32_t Minimised = 100000;
    pegdrop::platform::catchContinueSignal(); // the wake-up pipe, as the program has
    std::thread restorer;
    bool loopWaited = false;
    size_t journalAtMinimise = 0;
    std::vector<int> viewportAfter;
    playFrames({{3,
                 [&](AppWindow& window) {
                     glViewport(0, 0, 1, 1); // the restore must set the view again
                     // Iconified as a window manager does it; the next look at the queue sees it.
                     const unsigned long xWindow = xWindowOf(window.windowHandle);
                     mapFromOutside(xWindow, false);
                     syncWithServer(window.windowHandle);
                     testSetTickOffset(Minimised);
                     // Another thread restores it once the loop waits, as the user would from
                     // the taskbar: only the X server can wake the waiting loop.
                     restorer = std::thread([xWindow, &loopWaited] {
                         loopWaited = waitUntilTheLoopWaits();
                         mapFromOutside(xWindow, true);
                     });
                     journalAtMinimise = testJournal().size();
                 }},
                {4, [&](AppWindow&) { viewportAfter = currentViewport(); }},
                {5, requestQuit}});
    EXPECT_EQ(runProgram(), 0);
    restorer.join();

    EXPECT_TRUE(loopWaited) << "the minimised loop never blocked: it ran on";
    ASSERT_EQ(sceneRecord.elapsed.size(), 5u);
    EXPECT_LT(sceneRecord.elapsed[3], Minimised); // measured from the restore
    const std::vector<TestCall> journal = testJournal();
    const size_t restoredFrame = findCall(journal, "updateScene", journalAtMinimise);
    const std::vector<std::string> between =
        callNames(journal, journalAtMinimise, {"drawScene", "WaitMessage", "updateScene"});
    // The minimised frame's own drawing, then waiting, then the restored frame.
    EXPECT_EQ(between.front(), "drawScene");
    const auto waits = std::count(between.begin(), between.end(), "WaitMessage");
    EXPECT_GE(waits, 1);
    EXPECT_LE(waits, 5);
    EXPECT_EQ(journal[restoredFrame].name, "updateScene");
    EXPECT_EQ(viewportAfter, (std::vector<int>{0, 0, 800, 600}));
}

// What happens to the window between two frames while the tick counter jumps 100 s.
struct PauseCase {
    const char* name;
    void (*before)(HWND window);
    void (*after)(HWND window);
    bool restartsClock;
};

void PrintTo(const PauseCase& pause, std::ostream* out) {
    *out << pause.name;
}

void nothing(HWND) {}
void minimise(HWND window) {
    testPushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
}
void restore(HWND window) {
    testPushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
}
void resumeFromSleep(HWND window) {
    PostMessageA(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
}
void suspend(HWND window) {
    PostMessageA(window, WM_POWERBROADCAST, 0x0004 /* PBT_APMSUSPEND */, 0);
}
// The ends of the system's modal loops, as DefWindowProc sends them on Windows.
void movedOrSized(HWND window) {
    PostMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}
void menuClosed(HWND window) {
    PostMessageA(window, WM_EXITMENULOOP, 0, 0);
}
void movingStarted(HWND window) {
    PostMessageA(window, 0x0231 /* WM_ENTERSIZEMOVE */, 0, 0);
}
// The process continued after a stop: the layer tells the window at its next look.
void continuedAfterAStop(HWND) {
    pegdrop::platform::catchContinueSignal();
    raise(SIGCONT);
}

class TimeWithoutFrames : public ProgramRun, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(TimeWithoutFrames, IsNoFrameButASlowFrameIsOneFrame) {
    static constexpr uint32_t Jump = 100000;
    testAnswerBoxes({IDNO});
    static const PauseCase* pause;
    pause = &GetParam();
    playFrames({{3,
                 [](AppWindow& window) {
                     pause->before(window.windowHandle);
                     testSetTickOffset(Jump);
                     pause->after(window.windowHandle);
                 }},
                {4, requestQuit}});
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(sceneRecord.elapsed.size(), 4u);
    if (GetParam().restartsClock) {
        EXPECT_LT(sceneRecord.elapsed[3], 1000u);
    } else {
        EXPECT_GE(sceneRecord.elapsed[3], Jump); // uncapped: it reaches the scene in full
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, TimeWithoutFrames,
    ::testing::Values(PauseCase{"RestoredFromMinimised", minimise, restore, true},
                      PauseCase{"ResumedFromSleep", nothing, resumeFromSleep, true},
                      PauseCase{"OtherPowerEvent", nothing, suspend, false},
                      PauseCase{"MovedOrSized", movingStarted, movedOrSized, true},
                      PauseCase{"MovingStillGoesOn", nothing, movingStarted, false},
                      PauseCase{"MenuClosed", nothing, menuClosed, true},
                      PauseCase{"ContinuedAfterAStop", nothing, continuedAfterAStop, true},
                      PauseCase{"SlowFrame", nothing, nothing, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

} // namespace
