// The window procedure, the key table and the two requests that end a message loop.
#pragma once

#include <windows.h>

#include <cstdint>

struct AppWindow;

// One entry per virtual-key code; an entry is down when it equals 1.
// `down` follows the key while it is held. `pressed` is set by every key-down
// message and cleared by the scene update that has read it, so that a key
// pressed and released between two frames still reaches the next frame once.
// Both are cleared at each opening.
struct KeyTable {
    int32_t down[256];
    int32_t pressed[256];
};

constexpr UINT ModeToggleMessage = WM_USER + 1;

LRESULT CALLBACK handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT to the window and clears keepRunning: the program ends.
void requestQuit(AppWindow& window);
// Posts ModeToggleMessage: the window is built again in the other mode.
void requestModeToggle(AppWindow& window);
