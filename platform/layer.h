// The layer's own state and the helpers shared by the files that implement
// the Win32 subset. The program runs on one thread: its windows, their
// messages and the SDL session all belong to it, so nothing here is locked.
#pragma once

#include "calljournal.h"

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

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
const ClassRecord* findClass(LPCSTR name); // by its exact name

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
// Queues a message for an existing window; false if there is no such window.
bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropQueuedMessages(HWND window); // posted ones; its keyboard input becomes stray
// Queues keyboard input for a window, or as stray input when the window is null.
void queueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the key events SDL has already read for its windows and queues them.
void takeKeysSdlHas();
// Stray input, then what the keyboard holder kept, to the window just shown.
void deliverStrayInput(HWND window);

// While the program has no window shown, the keyboard focus is kept by an
// invisible window of the layer's own, so that keys typed meanwhile are not
// lost (heldinput.cpp). Taken when the program's focused window goes, or after
// a box when no other client has the focus; given back when a window is shown.
void holdKeyboard(bool onlyIfUnowned);
void keepKeysBehindBox(); // before a box: keys typed as it goes are kept
void releaseKeyboard();   // what it kept becomes stray input
void dropKeyboardHold();  // at exit
// The release of a key pressed while the holder had the keyboard; true if it was one.
bool translateCarriedRelease(const SDL_SysWMmsg& message);

// A close signal not yet handed to a window (signals.cpp).
bool closeSignalPending();
void takeCloseSignal();
void resetCloseSignals(); // as if none had come: for tests
// Readable once a close signal has come; -1 while signals are not caught.
int closeSignalWakeup();
void drainCloseSignalWakeup();
// To be called when a window comes or goes and when the display mode changes.
void noteScreenHeld();
// After a SIGCONT: posts the resume notice to the active (else the first)
// window; true if posted. With no window it stays pending.
bool postContinuedNotice();
// Turns one SDL event into sent or posted messages; true if any arose.
bool translateEvent(const SDL_Event& event);
// Xlib's handler for a lost connection: the process ends at once.
void exitOnDisplayLoss();
// The Win32 virtual-key code for an SDL key, 0 when there is none.
int virtualKeyFor(SDL_Keycode key);
// The X server's key presses, releases and focus changes, as SDL passes them on
// ahead of its own key events (keystate.cpp).
void noteWindowSystemEvent(const SDL_SysWMmsg& message);
// Whether the key of a key-down was already down: SDL's repeat, or a press of
// a key the X server has not released since (across windows and SDL restarts).
bool keyWasDown(const SDL_KeyboardEvent& key);

// "pegdrop: <what>: <reason>" on stderr, for each failure the layer meets.
void reportFailure(const char* what, const char* reason);
void reportSdlFailure(const char* what); // with SDL_GetError() as the reason
// The text of a message box: a one-line error box of a program without a
// terminal gets the newest failure line not yet shown in a box as its second.
std::string boxTextWithReason(const char* text, UINT type);
// A failure forced by the test controls for the named call, reported as injected.
bool injectedFailure(const char* name, const char* what);

// Notes a call in the test controls' journal, `fill` setting the fields of its
// kind. In the program's own build nothing is noted and `fill` never runs.
#ifdef PEGDROP_TEST_CONTROL
void addToJournal(TestCall call);
template <typename Fill>
void journalCall(const char* name, uintptr_t handle, int64_t result, Fill fill) {
    TestCall call{};
    call.name = name;
    call.handle = handle;
    call.result = result;
    fill(call);
    addToJournal(std::move(call));
}
bool forcedFailure(const char* name);
bool scriptedBoxAnswer(int& answer);
uint32_t tickOffset();
void recordRequest(const WNDCLASSEXA& windowClass);
void recordRequest(const DEVMODEA& mode);
#else
template <typename Fill> void journalCall(const char*, uintptr_t, int64_t, Fill) {}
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
inline void journalCall(const char* name, uintptr_t handle, int64_t result) {
    journalCall(name, handle, result, [](TestCall&) {});
}
inline void journalMessage(const char* name, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam, int64_t result) {
    journalCall(name, handleValue(window), result, [&](TestCall& call) {
        call.msg = JournalMessage{message, wParam, lParam};
    });
}

} // namespace pegdrop::platform
