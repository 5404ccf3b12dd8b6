// Opening and closing the window on the null backend, whose display offers
// only its desktop's 1024x768 mode: the shell's own steps, their order and
// what a failing step undoes, with no X server. What the X server and the GL
// context show is window_test.cpp's.
#include "support.h"

#include "messages.h"

namespace {

const std::set<std::string> ReleaseCalls = {
    "wglMakeCurrent",         "wglDeleteContext", "ReleaseDC",  "DestroyWindow",
    "ChangeDisplaySettingsA", "ShowCursor",       "MessageBoxA"};

TEST_F(ShellWindowTest, OpeningClearsKeysAndStartsTheClockWithTheWindowVisible) {
    const DWORD before = GetTickCount();
    ASSERT_EQ(openWindowed(), 1);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(keys.down[i], 0) << i;
        ASSERT_EQ(keys.pressed[i], 0) << i;
    }
    EXPECT_EQ(window.visible, 1);
    EXPECT_GE(window.lastTick, before);
    EXPECT_LE(window.lastTick, GetTickCount());
    EXPECT_EQ(GetWindowLongPtrA(window.windowHandle, GWLP_USERDATA),
              reinterpret_cast<LONG_PTR>(&window));
}

TEST_F(ShellWindowTest, ClosingReleasesNewestFirstAndLeavesTheDisplayAlone) {
    ASSERT_EQ(openWindowed(), 1);
    const size_t from = testJournal().size();
    closeWindow(window);
    EXPECT_EQ(window.windowHandle, nullptr);
    EXPECT_EQ(window.deviceContext, nullptr);
    EXPECT_EQ(window.glContext, nullptr);
    EXPECT_EQ(callNames(testJournal(), from, ReleaseCalls),
              (std::vector<std::string>{"wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                                        "DestroyWindow"}));
}

// One row per failing step of an opening, with what must be undone, newest first.
struct FailingStep {
    const char* call;
    std::vector<std::string> undone;
};

const FailingStep FailingSteps[] = {
    {"CreateWindowExA", {}},
    {"GetDC", {"DestroyWindow"}},
    {"ChoosePixelFormat", {"ReleaseDC", "DestroyWindow"}},
    {"SetPixelFormat", {"ReleaseDC", "DestroyWindow"}},
    {"wglCreateContext", {"ReleaseDC", "DestroyWindow"}},
    {"wglMakeCurrent", {"wglDeleteContext", "ReleaseDC", "DestroyWindow"}},
};

// Short, stable names in test listings instead of the bytes of the row.
void PrintTo(const FailingStep& step, std::ostream* out) {
    *out << step.call;
}

class FailedOpening : public ShellWindowTest,
                      public ::testing::WithParamInterface<std::tuple<FailingStep, bool>> {};

TEST_P(FailedOpening, UndoesExactlyWhatWasMadeNewestFirst) {
    const FailingStep& step = std::get<0>(GetParam());
    const bool switched = std::get<1>(GetParam());
    if (switched) { // the screen's own size: the switch is granted
        window.settings.width = 1024;
        window.settings.height = 768;
        window.settings.fullscreen = 1;
    }
    testFailCall(step.call);
    EXPECT_EQ(openWindow(window), 0);
    EXPECT_EQ(window.windowHandle, nullptr);
    EXPECT_EQ(window.deviceContext, nullptr);
    EXPECT_EQ(window.glContext, nullptr);

    const std::vector<TestCall> journal = testJournal();
    const size_t failed = findLastCall(journal, step.call); // the failing call
    ASSERT_NE(failed, NotFound);
    std::vector<std::string> expected = step.undone;
    if (switched) { // the screen and the cursor are given back before returning 0
        expected.push_back("ChangeDisplaySettingsA");
        expected.push_back("ShowCursor");
    }
    EXPECT_EQ(callNames(journal, failed + 1, ReleaseCalls), expected);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(findCall(journal, "ShowWindow"), NotFound);
    // TearDown checks that no handle, switched mode or hidden cursor is left.
}

std::string failureName(const ::testing::TestParamInfo<std::tuple<FailingStep, bool>>& info) {
    return std::string(std::get<0>(info.param).call) +
           (std::get<1>(info.param) ? "_Switched" : "_Windowed");
}

INSTANTIATE_TEST_SUITE_P(EachStep, FailedOpening,
                         ::testing::Combine(::testing::ValuesIn(FailingSteps), ::testing::Bool()),
                         failureName);

} // namespace
