// The null backend's state: no display, everything in memory. Its clock
// moves only when a test moves it, its display offers a table of modes, and
// input comes only as the test controls push it.
#pragma once

#include "records.h"

#include <windows.h>

#include <cstdint>

namespace pegdrop::platform::null {

constexpr int MaxModes = 16;
constexpr int MaxEvents = 64;
constexpr int MaxBoxKeys = 4;

struct DisplayMode {
    DWORD width, height, bitsPerPixel;
};

enum class EventKind { Key, Minimized, Maximized, Restored, Resized, CloseButton };

struct PushedEvent {
    EventKind kind;
    HWND window;
    int virtualKey;
    bool down, altHeld, repeat;
    int width, height;
};

struct Surface {
    int width, height; // the client area
    int swaps;
};

struct NullState {
    DisplayMode modes[MaxModes];
    int modeCount;
    bool displaySwitched;
    DisplayMode switchedMode;
    PushedEvent events[MaxEvents];
    int eventCount;
    Surface surfaces[MaxWindows];
    int boxKeys[MaxBoxKeys]; // virtual keys the next box is answered with, in turn
    int boxKeyCount;
    bool boxKeysPressed;
};

NullState& state();
uint32_t& clockTicks(); // the clock's milliseconds (ticks.cpp)
Surface& surfaceOf(const WindowEntry& window);

} // namespace pegdrop::platform::null
