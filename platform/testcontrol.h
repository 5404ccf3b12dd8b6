// Controls for tests of the program on this layer; only in builds with
// PEGDROP_TEST_CONTROL. They make named calls fail, record the calls made,
// answer message boxes, move the tick counter and push input as the system
// would. Everything here runs on the thread that owns the windows unless noted.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// One journaled call, written when the call returns (calls it made come first).
// values by call:
//   CreateWindowExA       exStyle, style, x, y, width, height; text class, caption title
//   AdjustWindowRectEx    style, exStyle, resulting width, resulting height
//   MessageBoxA           type; text, caption; result the answer
//   RegisterClassExA      style, cbSize; text class name; result the atom
//   ChoosePixelFormat     dwFlags, cColorBits, cDepthBits, cStencilBits
//   SetPixelFormat        format
//   ReleaseDC             the DC (handle: the window)
//   wglMakeCurrent        the context (handle: the DC)
//   ChangeDisplaySettingsA width, height, bits per pixel, flags; or only flags for a restore
//   ShowWindow            command          ShowCursor  show; result the new count
//   PostMessageA, PeekMessageA (taken messages only), DispatchMessageA, DefWindowProcA,
//   WindowProc (a message the layer sent to a procedure itself)   message, wParam, lParam
//   SetWindowLongPtrA     index, value; result the previous value
//   note                  whatever testNote was given
// handle is the call's window, DC or context; result handles are their integer values.
struct TestCall {
    std::string name;
    std::string text;
    std::string caption;
    uintptr_t handle;
    std::vector<int64_t> values;
    int64_t result;
};

struct TestCounts {
    int windows;
    int deviceContexts; // GetDC calls not yet matched by ReleaseDC
    int glContexts;
    int classes;
    bool displaySwitched;
    int cursorCount; // shown while >= 0
    bool sdlRunning;
    HGLRC currentContext; // of the calling thread
};

// Clears the journal, the pending failures, the scripted answers, the tick
// offset and the close signals taken.
void testReset();

// The named call ("CreateWindowExA", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
// "wglCreateContext", "wglMakeCurrent", "RegisterClassExA", "ChangeDisplaySettingsA",
// "MessageBoxA") fails once, after `after` calls of it have gone through.
void testFailCall(const char* name, int after = 0);

std::vector<TestCall> testJournal();
// Copies of the structures the calls were given, for the fields the journal
// leaves out; cleared with it. A class's name pointer is the caller's.
std::vector<WNDCLASSEXA> testClassRequests(); // each RegisterClassExA's
std::vector<DEVMODEA> testModeRequests();     // each ChangeDisplaySettingsA's, restores left out
std::vector<TestCall> testCalls(const char* name); // the journal's entries of one call
void testClearJournal();
// Adds an entry of the caller's own, so that hooks can be ordered among the calls. Any thread.
void testNote(const char* name, int64_t value = 0);

// Message boxes take these answers in turn without being shown; once they run
// out, boxes are shown on the display again.
void testAnswerBoxes(const std::vector<int>& answers);

// GetTickCount is the system's count plus this (mod 2^32).
void testSetTickOffset(uint32_t offset);

TestCounts testCounts();

// The SDL window behind a window handle, or null.
SDL_Window* testSdlWindow(HWND window);
// Pushes SDL events as the X server's input would arrive; they become messages
// when the queue is next looked at.
bool testPushKey(HWND window, SDL_Keycode key, bool down, Uint16 modifiers = 0,
                 bool repeat = false);
bool testPushWindowEvent(HWND window, SDL_WindowEventID event, int data1 = 0, int data2 = 0);
