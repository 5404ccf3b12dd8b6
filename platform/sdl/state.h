// The layer's state: the classes, windows, contexts and queues the program
// has open, looked up by their handles, and the life of the SDL session they
// stand on. The program runs on one thread: its windows, their messages and
// the SDL session all belong to it, so nothing here is locked.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace pegdrop::platform {

// What a window's visual offers; filled from the X server's answer.
struct VisualTraits {
    int red, green, blue, alpha, depth, stencil;
    bool doubleBuffer;
    bool rgba;
};

struct ClassRecord {
    WNDPROC procedure;
    HINSTANCE instance;
};

struct WindowRecord {
    HWND handle;
    SDL_Window* sdlWindow;
    Uint32 sdlId;
    std::string className;
    WNDPROC procedure;
    LONG_PTR userData;
    int x, y; // where the X window is put when shown
    VisualTraits visual;
    int pixelFormat;   // 0 until SetPixelFormat
    HDC deviceContext; // the window's own DC, made by the first GetDC
    int deviceHolds;   // GetDC calls not yet matched by ReleaseDC
    bool minimized;
    bool maximized;
    WPARAM lastSizeKind; // the last WM_SIZE sent, so repeats are not sent again
    LPARAM lastSizeParam;
};

struct LayerState {
    std::map<std::string, ClassRecord> classes;
    std::map<uintptr_t, WindowRecord> windows;
    std::map<uintptr_t, SDL_GLContext> contexts;
    std::deque<MSG> messages; // posted, not yet taken
    // Keyboard input, taken after posted messages as on Windows: a quit posted
    // while keys wait ends the loop first, and the keys stay for the next window.
    std::deque<MSG> input;
    // Keyboard input whose window has gone, or that came while none was there:
    // it goes to the next window once that is shown.
    std::deque<MSG> strayInput;
    bool newArrivals = false; // posted since the last look: WaitMessage returns at once
    uintptr_t nextHandle = 0x10000;
    bool sdlUp = false;
    bool displaySwitched = false;
    SDL_DisplayMode switchedMode{};
    int cursorCount = 0;
    HWND activeWindow = NULL; // keyboard input without a focus window goes here

    ~LayerState(); // closes whatever is still open at exit
};

LayerState& layer();

// The exit code of a run whose display connection was lost.
constexpr int DisplayLostExitCode = 1;

// SDL is started by the first call that needs it and stopped once nothing is open.
bool ensureSdl();
void releaseSdlIfIdle();
// Xlib's handler for a lost connection: the process ends at once.
void exitOnDisplayLoss();

uintptr_t newHandleValue();
template <typename Handle> uintptr_t handleValue(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <typename Handle> Handle handleFrom(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

WindowRecord* findWindow(HWND window);
WindowRecord* findWindowBySdlId(Uint32 id);
WindowRecord* findWindowByDc(HDC deviceContext); // only between GetDC and ReleaseDC
const ClassRecord* findClass(LPCSTR name);       // by its exact name

} // namespace pegdrop::platform
