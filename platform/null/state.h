// The null backend's state: no display, everything in memory. Its clock
// moves only when a test moves it, its display offers a table of modes, and
// input comes only as the test controls push it.
#pragma once

#include "tables.h"

#include <windows.h>

#include <cstdint>

namespace pegdrop::platform::null {

constexpr int MaxModes = 16;
constexpr int MaxEvents = 64;
constexpr int MaxContexts = 8;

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
    uint32_t ticks;
    DisplayMode modes[MaxModes];
    int modeCount;
    bool displaySwitched;
    DisplayMode switchedMode;
    PushedEvent events[MaxEvents];
    int eventCount;
    Surface surfaces[MaxWindows];
    HGLRC contexts[MaxContexts];
    HGLRC currentContext;
};

NullState& state();
Surface& surfaceOf(const WindowEntry& window);
int contextCount();

} // namespace pegdrop::platform::null
