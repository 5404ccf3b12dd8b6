// What every backend shares: the window classes, the windows and the data the
// layer keeps for each, the rendering contexts, and the queues. Fixed tables, no allocation; the
// program runs on one thread, so nothing here is locked. A backend keeps its
// own data for a window in a table of its own, at the window's slot.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pegdrop::platform {

constexpr int MaxClasses = 8;
constexpr int MaxWindows = 8;
constexpr int ClassNameSize = 64;
constexpr int QueueCapacity = 256;
constexpr int MaxContexts = 8;

struct ClassEntry {
    bool used;
    char name[ClassNameSize];
    WNDPROC procedure;
    HINSTANCE instance;
};

struct WindowEntry {
    bool used;
    HWND handle;
    int classSlot;
    WNDPROC procedure;
    LONG_PTR userData;
    bool shown;
    bool minimized;
    bool maximized;
    int pixelFormat;     // 0 until SetPixelFormat
    HDC deviceContext;   // the window's own DC, made by the first GetDC
    int deviceHolds;     // GetDC calls not yet matched by ReleaseDC
    WPARAM lastSizeKind; // the last WM_SIZE sent, so repeats are not sent again
    LPARAM lastSizeParam;
};

// A rendering context; the backend keeps its own data for it at its slot.
struct ContextEntry {
    HGLRC handle; // null while the slot is free
};

// Messages in the order they came; taking one keeps the others' order.
struct MessageQueue {
    MSG items[QueueCapacity];
    int count;

    bool push(const MSG& message); // false when full
    void removeAt(int index);
};

struct CoreState {
    ClassEntry classes[MaxClasses];
    WindowEntry windows[MaxWindows];
    ContextEntry contexts[MaxContexts];
    HGLRC currentContext; // the program's one thread has at most one, as in WGL
    MessageQueue posted;  // posted, not yet taken
    // Keyboard input, taken after posted messages as on Windows: a quit posted
    // while keys wait ends the loop first, and the keys stay for the next window.
    MessageQueue input;
    // Keyboard input whose window has gone, or that came while none was there:
    // it goes to the next window once that is shown.
    MessageQueue strayInput;
    bool newArrivals; // since the last look at the queue: WaitMessage returns at once
    uintptr_t nextHandle;
    int cursorCount;   // the cursor is shown while it is 0 or more
    HWND activeWindow; // keyboard input without a focus window goes here
    int dispatchDepth; // window procedure calls in progress
};

CoreState& core();

template <typename Handle> uintptr_t handleValue(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <typename Handle> Handle handleFrom(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}
// Handles are never reused, so a stale one is refused instead of reaching a new object.
uintptr_t newHandleValue();

WindowEntry* findWindow(HWND window);
WindowEntry* findWindowByDc(HDC deviceContext); // only between GetDC and ReleaseDC
int slotOf(const WindowEntry& window);
WindowEntry* firstWindow(); // the oldest slot in use, null if none
int windowCount();
const ClassEntry* findClass(LPCSTR name); // by its exact name
int classCount();
ContextEntry* findContext(HGLRC context);
int slotOf(const ContextEntry& context);
int contextCount();

} // namespace pegdrop::platform
