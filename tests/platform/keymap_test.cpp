// Keys reach the window as their virtual-key codes: a few keys pressed, held
// and released through SDL's queue, keys with Alt as system keys, and keys
// typed at the X server. The table on its own: keytable_test.cpp.
#include "sdlsupport.h"

#include "input.h"

#include <cstdlib>
#include <string>

namespace {

// The key flags (lParam's high word) of the last key-down dispatched.
int lastKeyDownFlags() {
    int flags = -1;
    for (const TestCall& call : testCalls("DispatchMessageA")) {
        if (call.msg.message == WM_KEYDOWN) {
            flags = HIWORD(call.msg.lParam);
        }
    }
    return flags;
}

// F1's key-ups dispatched so far.
int f1ReleasesTaken() {
    int count = 0;
    for (const TestCall& call : testCalls("DispatchMessageA")) {
        count += call.msg.message == WM_KEYUP && call.msg.wParam == VK_F1;
    }
    return count;
}

struct KeyCase {
    SDL_Keycode sdlKey;
    int virtualKey;
};

// The whole way through SDL's queue, the window procedure and the key table,
// for a key of each kind: a new press, an auto-repeat and the release.
const KeyCase QueuedKeys[] = {
    {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_F1, VK_F1},        {SDLK_a, 'A'}, {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_KP_5, VK_NUMPAD0 + 5}, {SDLK_PAGEUP, VK_PRIOR},
};

TEST_F(WindowMessages, KeysDownHeldAndUpReachTheirVirtualKeyEntry) {
    const HWND handle = window.windowHandle;
    for (const KeyCase& key : QueuedKeys) {
        SCOPED_TRACE(SDL_GetKeyName(key.sdlKey));
        ASSERT_TRUE(testPushKey(handle, key.sdlKey, true));
        pumpWindow(handle);
        EXPECT_EQ(keys.down[key.virtualKey], 1);
        EXPECT_EQ(keys.pressed[key.virtualKey], 1);
        keys.pressed[key.virtualKey] = 0;                            // as a frame takes it
        EXPECT_EQ(lastKeyDownFlags(), 0);                            // a new press
        ASSERT_TRUE(testPushKey(handle, key.sdlKey, true, 0, true)); // auto-repeat while held
        pumpWindow(handle);
        EXPECT_EQ(keys.down[key.virtualKey], 1);
        EXPECT_EQ(keys.pressed[key.virtualKey], 0); // a repeat is no new press
        EXPECT_EQ(lastKeyDownFlags(), KF_REPEAT);
        ASSERT_TRUE(testPushKey(handle, key.sdlKey, false));
        pumpWindow(handle);
        EXPECT_EQ(keys.down[key.virtualKey], 0);
        EXPECT_EQ(keys.pressed[key.virtualKey], 0); // a release is no press
    }
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(keys.down[i], 0) << i;
        EXPECT_EQ(keys.pressed[i], 0) << i;
    }
}

TEST_F(WindowMessages, KeysWithAltHeldAreSystemKeysAndLeaveTheTableAlone) {
    ASSERT_TRUE(testPushKey(window.windowHandle, SDLK_x, true, KMOD_LALT));
    pumpWindow(window.windowHandle);
    EXPECT_EQ(keys.down['X'], 0);
    EXPECT_EQ(defaultHandlingOf(WM_SYSKEYDOWN, 'X'), 1);
}

// Keys typed at the X server, as a keyboard sends them: pressed, then released.
struct ServerKey {
    const char* keysym;
    int virtualKey;
};

const ServerKey ServerKeys[] = {
    {"F1", VK_F1}, {"Escape", VK_ESCAPE}, {"a", 'A'}, {"Left", VK_LEFT}, {"Shift_L", VK_SHIFT},
};

TEST_F(WindowMessages, KeysFromTheXServerReachTheTable) {
    for (const ServerKey& key : ServerKeys) {
        SCOPED_TRACE(key.keysym);
        ASSERT_EQ(std::system(("xdotool keydown " + std::string(key.keysym)).c_str()), 0);
        EXPECT_TRUE(waitUntil([&] { return keys.down[key.virtualKey] == 1; }));
        EXPECT_EQ(keys.pressed[key.virtualKey], 1);
        ASSERT_EQ(std::system(("xdotool keyup " + std::string(key.keysym)).c_str()), 0);
        EXPECT_TRUE(waitUntil([&] { return keys.down[key.virtualKey] == 0; }));
    }
}

// A key held while the window is rebuilt (closed, SDL stopped and started
// again, a new window given the focus): the X server's auto-repeats that reach
// the new window are repeats, not a new press; a key released while no window
// was there is pressed anew the next time.
struct RebuildCase {
    const char* name;
    bool releasedBetween; // F1 let go while no window is open
};

void PrintTo(const RebuildCase& rebuild, std::ostream* out) {
    *out << rebuild.name;
}

class KeyAcrossARebuild : public WindowMessages,
                          public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(KeyAcrossARebuild, KeepsItsPreviousState) {
    ASSERT_EQ(std::system("xdotool keydown F1"), 0);
    ASSERT_TRUE(waitUntil([&] { return keys.pressed[VK_F1] == 1; }));
    closeWindow(window);
    EXPECT_FALSE(testCounts().backendRunning); // nothing of SDL's own state is left
    if (GetParam().releasedBetween) {
        ASSERT_EQ(std::system("xdotool keyup F1"), 0);
    }
    ASSERT_EQ(openWindowed(), 1);
    for (int32_t& entry : keys.down) {
        entry = 0;
    }
    for (int32_t& entry : keys.pressed) {
        entry = 0;
    }
    if (GetParam().releasedBetween) {
        // The release made while no window was there reaches the new window
        // first: take it before the tap, and count only the tap's own.
        pumpWindow(window.windowHandle);
        const int releasesBefore = f1ReleasesTaken();
        ASSERT_EQ(std::system("xdotool key F1"), 0);
        ASSERT_TRUE(
            waitUntil([&] { return f1ReleasesTaken() == releasesBefore + 1; })); // the whole tap
        EXPECT_EQ(keys.pressed[VK_F1], 1);
        EXPECT_EQ(lastKeyDownFlags(), 0);
    } else {
        // The next auto-repeat, some tens of milliseconds away.
        ASSERT_TRUE(waitUntil([&] { return keys.down[VK_F1] == 1; }));
        EXPECT_EQ(keys.pressed[VK_F1], 0);
        EXPECT_EQ(lastKeyDownFlags(), KF_REPEAT);
        ASSERT_EQ(std::system("xdotool keyup F1"), 0);
        ASSERT_TRUE(waitUntil([&] { return keys.down[VK_F1] == 0; }));
        ASSERT_EQ(std::system("xdotool keydown F1"), 0); // pressed again: a press
        ASSERT_TRUE(waitUntil([&] { return keys.pressed[VK_F1] == 1; }));
        EXPECT_EQ(lastKeyDownFlags(), 0);
        ASSERT_EQ(std::system("xdotool keyup F1"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(HeldOrReleased, KeyAcrossARebuild,
                         ::testing::Values(RebuildCase{"StillHeld", false},
                                           RebuildCase{"ReleasedBetween", true}),
                         [](const ::testing::TestParamInfo<RebuildCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
