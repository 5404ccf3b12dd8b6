// The window procedure on the null backend: messages posted or pushed as the
// system would deliver them, taken from the layer's queue and dispatched as
// the main loop does it, with no X server. The cases that need a real window
// (the view, the X server's close request and geometry) are messages_test.cpp's.
#include "support.h"

#include "messages.h"

namespace {

TEST_F(WindowMessages, APressReleasedBeforeTheNextFrameIsStillSeenAsAPress) {
    // Both messages are taken in one look at the queue, as the loop does between two frames.
    const HWND handle = window.windowHandle;
    const std::pair<const char*, int> escapeAndF1[] = {{"Escape", VK_ESCAPE}, {"F1", VK_F1}};
    for (const auto& [code, virtualKey] : escapeAndF1) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(testPushKey(handle, code, true));
        ASSERT_TRUE(testPushKey(handle, code, false));
        EXPECT_EQ(pumpWindow(handle), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
        EXPECT_EQ(keys.down[virtualKey], 0);
        EXPECT_EQ(keys.pressed[virtualKey], 1);
    }
}

TEST_F(WindowMessages, KeyMessagesAbove255GoToDefaultHandling) {
    for (WPARAM wParam : {WPARAM{256}, WPARAM{0x1FF}, WPARAM{0xFFFFFFFFu}}) {
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            ASSERT_TRUE(PostMessageA(window.windowHandle, message, wParam, 0));
            pumpWindow(window.windowHandle);
            EXPECT_EQ(defaultHandlingOf(message, wParam), 1) << wParam;
        }
    }
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(keys.down[i], 0) << i;
        EXPECT_EQ(keys.pressed[i], 0) << i;
    }
}

struct PauseNotice {
    UINT message;
    WPARAM wParam;
    bool restartsClock;
};

TEST_F(WindowMessages, TheEndOfAPauseStartsTheFrameClockAgainAndPassesOn) {
    const PauseNotice cases[] = {
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
        {WM_POWERBROADCAST, 0x0004 /* PBT_APMSUSPEND */, false},
        {WM_POWERBROADCAST, 0x0007 /* PBT_APMRESUMESUSPEND: follows the automatic resume */, false},
        {WM_EXITSIZEMOVE, 0, true},
        {WM_EXITMENULOOP, 0, true},
        {WM_EXITMENULOOP, 1 /* a popup menu's */, true},
        {0x0231 /* WM_ENTERSIZEMOVE */, 0, false},
        {0x0211 /* WM_ENTERMENULOOP */, 0, false},
    };
    testSetTickOffset(100000); // the tick counter is far from the stale value below
    for (const PauseNotice& notice : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << notice.message << " " << notice.wParam);
        window.lastTick = 1234;
        const DWORD before = GetTickCount();
        ASSERT_TRUE(PostMessageA(window.windowHandle, notice.message, notice.wParam, 0));
        pumpWindow(window.windowHandle);
        if (notice.restartsClock) {
            EXPECT_GE(window.lastTick, before);
            EXPECT_LE(window.lastTick, GetTickCount());
        } else {
            EXPECT_EQ(window.lastTick, 1234u);
        }
        EXPECT_EQ(defaultHandlingOf(notice.message, notice.wParam), 1);
        EXPECT_EQ(window.visible, 1);
    }
}

struct SystemCommand {
    WPARAM wParam;
    bool refused;
};

TEST_F(WindowMessages, ScreenSaverAndMonitorPowerAreRefusedOtherCommandsPassOn) {
    const SystemCommand commands[] = {
        {SC_SCREENSAVE, true},         {SC_MONITORPOWER, true},
        {SC_SCREENSAVE + 1, false}, // the whole wParam is compared
        {SC_MONITORPOWER | 2, false},  {0xF100 /* SC_KEYMENU */, false},
        {0xF000 /* SC_SIZE */, false},
    };
    for (const SystemCommand& command : commands) {
        ASSERT_TRUE(PostMessageA(window.windowHandle, WM_SYSCOMMAND, command.wParam, 0));
        pumpWindow(window.windowHandle);
        EXPECT_EQ(defaultHandlingOf(WM_SYSCOMMAND, command.wParam), command.refused ? 0 : 1)
            << std::hex << command.wParam;
        const TestCall dispatched = testCalls("DispatchMessageA").back();
        EXPECT_EQ(dispatched.msg.wParam, command.wParam);
        if (command.refused) {
            EXPECT_EQ(dispatched.result, 0);
        }
    }
}

TEST_F(WindowMessages, TheModeToggleFlipsTheWishAndEndsTheLoopOnly) {
    for (int32_t before : {0, 1}) {
        fullscreenWanted = before;
        requestModeToggle(window);
        const std::vector<UINT> messages = pumpWindow(window.windowHandle);
        EXPECT_EQ(fullscreenWanted, before == 1 ? 0 : 1);
        EXPECT_EQ(messages, (std::vector<UINT>{ModeToggleMessage, WM_QUIT}));
        EXPECT_EQ(keepRunning, 1);
    }
}

TEST_F(WindowMessages, AQuitRequestPostsToTheWindowAndClearsKeepRunning) {
    requestQuit(window);
    EXPECT_EQ(keepRunning, 0);
    MSG message{};
    const HWND otherWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_FALSE(PeekMessageA(&message, otherWindow, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&message, window.windowHandle, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.hwnd, window.windowHandle);
}

} // namespace
