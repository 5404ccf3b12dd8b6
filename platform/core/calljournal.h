// One entry of the test controls' call journal (see testcontrol.h). Most
// entries are written when the call returns, so that the calls it made come
// first; a message handed to a procedure ("WindowProc") and DefWindowProcA's
// own are written as the call starts, before the messages it sends. Each kind
// of call fills its own fields; the others stay zero.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// PostMessageA, PeekMessageA (taken messages only), DispatchMessageA,
// DefWindowProcA, and WindowProc: a message the layer sent to a procedure itself.
struct JournalMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// CreateWindowExA's arguments.
struct JournalWindow {
    DWORD exStyle;
    DWORD style;
    int x, y, width, height;
};

// ChoosePixelFormat's request.
struct JournalPixelFormat {
    DWORD flags;
    int colourBits, depthBits, stencilBits;
};

// ChangeDisplaySettingsA: a switch, or with `restore` the desktop's mode back.
struct JournalMode {
    bool restore;
    DWORD width, height, bitsPerPixel, flags;
};

struct TestCall {
    std::string name;
    uintptr_t handle; // the call's window, DC or context
    int64_t result;   // handles as their integer values

    JournalMessage msg;
    JournalWindow window;
    std::string className; // CreateWindowExA, RegisterClassExA (result 0 or not), UnregisterClassA
    std::string title;     // CreateWindowExA
    UINT boxType;          // MessageBoxA, with its text and caption; result the answer
    std::string text;
    std::string caption;
    JournalPixelFormat pixelFormat;
    JournalMode mode;
    int showCommand;   // ShowWindow
    BOOL cursorShown;  // ShowCursor's argument; result the new count
    uintptr_t context; // wglMakeCurrent's (handle: the DC)
};
