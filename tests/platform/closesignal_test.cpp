// SIGINT, SIGTERM and SIGHUP sent to the running program: each becomes the
// close command of its window, the loop ends (woken by the signal when it
// waits), the screen and the cursor are given back (LayerTest's TearDown
// checks) and WinMain returns 0. On an 800x600 screen, where the fullscreen
// switch is granted.
#include "signals.h"
#include "sdlsupport.h"

#include "messages.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct SignalCase {
    const char* name;
    int signalNumber;
    bool fullscreen;
    bool minimised; // the loop is blocked in WaitMessage when the signal comes
    // Taken by another thread of the process (as by one of the GL driver's),
    // so that it does not interrupt the loop's wait: only the wake-up ends it.
    bool elsewhere;
};

const SignalCase SignalCases[] = {
    {"Int_Fullscreen", SIGINT, true, false, false},
    {"Term_Fullscreen", SIGTERM, true, false, false},
    {"Hup_Fullscreen", SIGHUP, true, false, false},
    {"Int_Framed", SIGINT, false, false, false},
    {"Term_Framed", SIGTERM, false, false, false},
    {"Hup_Framed", SIGHUP, false, false, false},
    {"Term_FramedMinimised", SIGTERM, false, true, false},
    {"Term_FramedMinimisedOtherThread", SIGTERM, false, true, true},
    {"Int_FullscreenOtherThread", SIGINT, true, false, true},
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) {
    *out << signalCase.name;
}

class CloseSignal : public LayerTest, public ::testing::WithParamInterface<SignalCase> {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        // As from a terminal: a test runner may have started this process ignoring them.
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
            signal(signalNumber, SIG_DFL);
        }
        // Once per process; SetUp's testReset forgets earlier signals.
        pegdrop::platform::catchCloseSignals();
    }
    void TearDown() override {
        if (sender.joinable()) {
            sender.join();
        }
        LayerTest::TearDown();
    }
    // The signal comes from another thread, as from outside: at once, or
    // once the loop is seen waiting in WaitMessage (`whileWaiting`). That
    // thread only sends it, the layer's own thread does all the rest; should
    // the loop not end, it wakes it from the X server after a while, so that
    // the case fails rather than waits for its timeout.
    void sendFromOutside(int signalNumber, bool elsewhere, bool whileWaiting, HWND window) {
        const unsigned long xWindow = xWindowOf(window);
        sender = std::thread([this, signalNumber, elsewhere, whileWaiting, xWindow] {
            sawTheLoopWait = whileWaiting && waitUntilTheLoopWaits();
            sentAt = Clock::now();
            if (elsewhere) {
                raise(signalNumber); // to this thread only
            } else {
                kill(getpid(), signalNumber);
            }
            std::unique_lock<std::mutex> held(lock);
            if (!endedByItself.wait_for(held, Patience, [this] { return ended; })) {
                mapFromOutside(xWindow, false);
            }
        });
    }
    int runTimedProgram() {
        const int code = runProgram();
        endedAt = Clock::now();
        std::lock_guard<std::mutex> held(lock);
        ended = true;
        endedByItself.notify_one();
        return code;
    }
    // Far longer than a woken loop takes on any machine; only a wait that the
    // signal did not end lasts so long.
    static constexpr std::chrono::seconds Patience{20};
    std::mutex lock;
    std::condition_variable endedByItself;
    bool ended = false;
    bool sawTheLoopWait = false;
    std::thread sender;
    Clock::time_point sentAt{};
    Clock::time_point endedAt{};
};

TEST_P(CloseSignal, ClosesTheWindowAsItsCloseButtonDoesAndGivesTheScreenBack) {
    const SignalCase& signalCase = GetParam();
    testAnswerBoxes({signalCase.fullscreen ? IDYES : IDNO});
    playFrames({{3, [&](AppWindow& window) {
                     if (signalCase.minimised) {
                         testPushWindowEvent(window.windowHandle, SDL_WINDOWEVENT_MINIMIZED);
                     }
                     sendFromOutside(signalCase.signalNumber, signalCase.elsewhere,
                                     signalCase.minimised, window.windowHandle);
                 }}});
    EXPECT_EQ(runTimedProgram(), 0);
    ASSERT_TRUE(sender.joinable());
    sender.join();
    EXPECT_EQ(sawTheLoopWait, signalCase.minimised);
    EXPECT_LT(endedAt - sentAt, Patience)
        << "the signal did not end the loop: it ended "
        << std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - sentAt).count()
        << " ms later";
    EXPECT_EQ(keepRunning, 0);
    ASSERT_EQ(sceneRecord.openings.size(), 1u);
    EXPECT_EQ(sceneRecord.openings[0].fullscreen, signalCase.fullscreen ? 1 : 0);
    EXPECT_EQ(sceneRecord.shutdownCalls, 1);

    // The signal's close command, its WM_CLOSE, then the shell's own closing.
    // (An entry is written when its call returns: WM_CLOSE comes before the dispatch.)
    const std::vector<TestCall> journal = testJournal();
    const size_t closed = findCallWhere(
        journal, [](const TestCall& call) { return isWindowMessage(call, WM_CLOSE); });
    const size_t dispatched = findCallWhere(journal, [](const TestCall& call) {
        return call.name == "DispatchMessageA" &&
               call.msg == JournalMessage{WM_SYSCOMMAND, SC_CLOSE, 0};
    });
    ASSERT_NE(closed, NotFound);
    ASSERT_NE(dispatched, NotFound);
    EXPECT_GT(dispatched, closed);
    std::vector<std::string> expected = {"WindowProc", "shutdownScene", "DestroyWindow"};
    if (signalCase.fullscreen) {
        expected.push_back("ChangeDisplaySettingsA");
        expected.push_back("ShowCursor");
    }
    const std::set<std::string> closingCalls = {"shutdownScene", "DestroyWindow",
                                                "ChangeDisplaySettingsA", "ShowCursor"};
    EXPECT_EQ(callNamesWhere(journal, closed,
                             [&closingCalls](const TestCall& call) {
                                 return isWindowMessage(call, WM_CLOSE) ||
                                        closingCalls.count(call.name) > 0;
                             }),
              expected);
    if (signalCase.fullscreen) {
        EXPECT_TRUE(testCalls("ChangeDisplaySettingsA").back().mode.restore);
        EXPECT_TRUE(testCalls("ShowCursor").back().cursorShown);
    }
    // TearDown: no window, mode, hidden cursor or SDL left.
}

INSTANTIATE_TEST_SUITE_P(EachSignal, CloseSignal, ::testing::ValuesIn(SignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

// With no window open and the display mode not switched (the program's boxes
// are shown then) there is nothing to close or give back: the signal ends the
// process as it would have. Once the mode is switched, a signal before the
// window exists closes that window at its first look at the queue.
TEST_F(CloseSignal, WithNothingOnTheScreenTheSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                pegdrop::platform::catchCloseSignals();
                raise(signalNumber);
                std::exit(0);
            },
            ::testing::KilledBySignal(signalNumber), "");
    }
}

TEST_F(CloseSignal, ASignalAfterTheSwitchBeforeAnyWindowClosesTheFirstWindowAtItsFirstLook) {
    // As in a fullscreen opening, the mode is switched before the window is made.
    DEVMODEA mode = modeRequest(800, 600, 32);
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    raise(SIGTERM); // handled before raise returns, with no window to take it yet
    testAnswerBoxes({IDYES});
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(sceneRecord.openings.size(), 1u);
    EXPECT_EQ(sceneRecord.openings[0].fullscreen, 1);
    EXPECT_EQ(sceneRecord.elapsed.size(), 0u); // no frame: the close came first
    EXPECT_EQ(keepRunning, 0);
    // TearDown: the closing gave the mode back.
}

} // namespace
