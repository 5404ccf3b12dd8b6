// Keys around a rebuild of the window: keyboard input waiting when the loop
// ends, and keys typed while no window is shown, reach the next window once it
// is shown and its key table cleared, as on Windows.
#include "sdlsupport.h"

#include "entry.h"
#include "messages.h"

#include <cstdlib>

namespace {

// Takes the new window's messages as the loop does and says which keys came.
std::vector<UINT> keyMessagesOf(HWND window) {
    std::vector<UINT> keyMessages;
    for (UINT message : pumpWindow(window)) {
        if (message == WM_KEYDOWN || message == WM_KEYUP) {
            keyMessages.push_back(message);
        }
    }
    return keyMessages;
}

TEST_F(WindowMessages, KeysWaitingWhenTheLoopEndsReachTheNextWindow) {
    const HWND first = window.windowHandle;
    ASSERT_TRUE(testPushKey(first, SDLK_ESCAPE, true));
    ASSERT_TRUE(testPushKey(first, SDLK_ESCAPE, false));
    PostMessageA(first, WM_QUIT, 0, 0); // a toggle's quit, posted after the keys came
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, first, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)); // posted before input
    closeWindow(window);

    ASSERT_EQ(openWindowed(), 1); // fills the table, then the opening clears it
    ASSERT_NE(window.windowHandle, first);
    EXPECT_EQ(keys.pressed[VK_ESCAPE], 0);
    EXPECT_EQ(keyMessagesOf(window.windowHandle), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(keys.pressed[VK_ESCAPE], 1);
    EXPECT_EQ(keys.down[VK_ESCAPE], 0);
}

TEST_F(WindowMessages, KeysTypedWhileNoWindowIsShownReachTheNextWindow) {
    syncWithServer(window.windowHandle); // the window has the keyboard focus
    closeWindow(window);
    // Typed at the X server, as a real keyboard, while there is no window.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    ASSERT_EQ(std::system("xdotool keydown F1"), 0);
    ASSERT_EQ(openWindowed(), 1);
    std::vector<UINT> messages = keyMessagesOf(window.windowHandle);
    // F1 is held: where the opening outlasts the X server's repeat delay (a
    // busy machine), its auto-repeat adds further presses of F1, as a held
    // key gives on Windows too.
    while (messages.size() > 3 && messages.back() == WM_KEYDOWN) {
        messages.pop_back();
    }
    EXPECT_EQ(messages, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN}));
    EXPECT_EQ(keys.pressed[VK_ESCAPE], 1);
    EXPECT_EQ(keys.down[VK_ESCAPE], 0);
    EXPECT_EQ(keys.down[VK_F1], 1); // still held
    // SDL never saw F1 go down: the layer itself must see its release.
    ASSERT_EQ(std::system("xdotool keyup F1"), 0);
    for (int round = 0; round < 40 && keys.down[VK_F1] == 1; ++round) {
        SDL_Delay(50);
        pumpWindow(window.windowHandle);
    }
    EXPECT_EQ(keys.down[VK_F1], 0);
}

TEST_F(WindowMessages, NothingTypedNothingCarriedOver) {
    closeWindow(window);
    ASSERT_EQ(openWindowed(), 1);
    EXPECT_TRUE(keyMessagesOf(window.windowHandle).empty());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(keys.down[i], 0) << i;
        EXPECT_EQ(keys.pressed[i], 0) << i;
    }
}

} // namespace
