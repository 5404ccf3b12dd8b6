// The layer's own state, shared by the files that implement the Win32 subset.
// One thread owns every window it creates; only PostMessageA may come from
// another thread, so the tables change under `lock` and the owner reads them
// without it.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// What a window's visual offers; filled from the X server's answer.
struct VisualTraits {
    int red, green, blue, alpha, depth, stencil;
    bool doubleBuffer;
    bool rgba;
};

struct ClassRecord {
    ATOM atom;
    std::string name;
    UINT style;
    WNDPROC procedure;
    HINSTANCE instance;
};

struct WindowRecord {
    HWND handle;
    std::thread::id owner;
    SDL_Window* sdlWindow;
    Uint32 sdlId;
    ATOM classAtom;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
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

struct ContextRecord {
    HGLRC handle;
    SDL_GLContext sdlContext;
};

struct MessageQueue {
    std::deque<MSG> messages;
    bool newArrivals; // posted since the last look: WaitMessage returns at once
};

struct LayerState {
    std::recursive_mutex lock;
    std::map<ATOM, ClassRecord> classes;
    std::map<uintptr_t, WindowRecord> windows;
    std::map<uintptr_t, ContextRecord> contexts;
    std::map<std::thread::id, MessageQueue> queues;
    uintptr_t nextHandle = 0x10000;
    ATOM nextAtom = 0xC000;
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

uintptr_t newHandleValue();
template <typename Handle> uintptr_t handleValue(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <typename Handle> Handle handleFrom(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

WindowRecord* findWindow(HWND window);
WindowRecord* findWindowBySdlId(Uint32 id);
WindowRecord* findWindowByDc(HDC deviceContext);
ClassRecord* findClass(LPCSTR name);

// An SDL window with an OpenGL visual, the best the X server has of those the
// layer asks for in turn (see pixelformat.cpp); null with SDL's reason if none.
SDL_Window* createGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags);
VisualTraits visualTraitsOf(SDL_Window* window);
// Leaves no context current on a window that is going away.
void dropCurrentOn(const WindowRecord& window);
HGLRC currentGlContext();

// Calls the window procedure directly, as the system does for sent messages.
LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_SIZE unless it would repeat the last one; true if sent.
bool sendSize(WindowRecord& window, WPARAM kind, int width, int height);
// Queues a message for the window's owner thread (or the caller's, for NULL).
bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropQueuedMessages(HWND window);
// Ends every wait in WaitMessage so that the waiting threads look again. Any thread.
void wakeWaitingThreads();

// A close signal not yet handed to a window (signals.cpp). Any thread.
bool closeSignalPending();
void takeCloseSignal();
void resetCloseSignals(); // as if none had come: for tests
// To be called when a window comes or goes and when the display mode changes.
void noteScreenHeld();
// Turns one SDL event into sent or posted messages; true if any arose.
bool translateEvent(const SDL_Event& event);
// The Win32 virtual-key code for an SDL key, 0 when there is none.
int virtualKeyFor(SDL_Keycode key);

// The frame AdjustWindowRectEx adds and CreateWindowExA takes off again.
constexpr int FrameSide = 8;      // left, right and bottom border
constexpr int CaptionHeight = 23; // the caption bar above the top border
constexpr int MenuHeight = 20;
RECT frameInsets(DWORD style, DWORD exStyle, bool menu);

uint32_t rawTickCount();

// "pegdrop: <what>: <reason>" on stderr, for each failure the layer meets.
void reportFailure(const char* what, const char* reason);
void reportSdlFailure(const char* what); // with SDL_GetError() as the reason
extern const char* const InjectedFailure;
// A failure forced by the test controls for the named call, reported as injected.
bool injectedFailure(const char* name, const char* what);

#ifdef PEGDROP_TEST_CONTROL
void journalCall(const char* name, uintptr_t handle, std::initializer_list<int64_t> values,
                 int64_t result, const char* text = nullptr, const char* caption = nullptr);
bool forcedFailure(const char* name);
bool scriptedBoxAnswer(int& answer);
uint32_t tickOffset();
void recordRequest(const WNDCLASSEXA& windowClass);
void recordRequest(const DEVMODEA& mode);
#else
inline void journalCall(const char*, uintptr_t, std::initializer_list<int64_t>, int64_t,
                        const char* = nullptr, const char* = nullptr) {}
inline bool forcedFailure(const char*) {
    return false;
}
inline bool scriptedBoxAnswer(int&) {
    return false;
}
inline uint32_t tickOffset() {
    return 0;
}
inline void recordRequest(const WNDCLASSEXA&) {}
inline void recordRequest(const DEVMODEA&) {}
#endif
