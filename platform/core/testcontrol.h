// Controls for tests of the program on this layer, the same for every
// backend; only in builds with PEGDROP_TEST_CONTROL. They make named calls
// fail, record the calls made and the failure lines said, answer message
// boxes, move or stop the tick counter, watch buffer swaps and push input as
// the system would. Like the layer, they run on the program's one thread. A
// backend may add controls of its own (sdl/testsdl.h, null/testnull.h).
#pragma once

#include "calljournal.h"

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Whole argument records compare field by field and print with their names.
inline bool operator==(const JournalMessage& a, const JournalMessage& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}
inline bool operator==(const JournalWindow& a, const JournalWindow& b) {
    return a.exStyle == b.exStyle && a.style == b.style && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}
inline bool operator==(const JournalPixelFormat& a, const JournalPixelFormat& b) {
    return a.flags == b.flags && a.colourBits == b.colourBits && a.depthBits == b.depthBits &&
           a.stencilBits == b.stencilBits;
}
inline bool operator==(const JournalMode& a, const JournalMode& b) {
    return a.restore == b.restore && a.width == b.width && a.height == b.height &&
           a.bitsPerPixel == b.bitsPerPixel && a.flags == b.flags;
}

// Named fields in test failures.
inline std::ostream& operator<<(std::ostream& out, const JournalMessage& m) {
    return out << "{message 0x" << std::hex << m.message << " wParam 0x" << m.wParam << std::dec
               << " lParam " << m.lParam << "}";
}
inline std::ostream& operator<<(std::ostream& out, const JournalWindow& w) {
    return out << "{exStyle 0x" << std::hex << w.exStyle << " style 0x" << w.style << std::dec
               << " x " << w.x << " y " << w.y << " width " << w.width << " height " << w.height
               << "}";
}
inline std::ostream& operator<<(std::ostream& out, const JournalPixelFormat& p) {
    return out << "{flags 0x" << std::hex << p.flags << std::dec << " colour " << p.colourBits
               << " depth " << p.depthBits << " stencil " << p.stencilBits << "}";
}
inline std::ostream& operator<<(std::ostream& out, const JournalMode& m) {
    if (m.restore) {
        return out << "{restore}";
    }
    return out << "{" << m.width << "x" << m.height << "x" << m.bitsPerPixel << " flags 0x"
               << std::hex << m.flags << std::dec << "}";
}

struct TestCounts {
    int windows;
    int deviceContexts; // GetDC calls not yet matched by ReleaseDC
    int glContexts;
    int classes;
    bool displaySwitched;
    int cursorCount;     // shown while >= 0
    bool backendRunning; // SDL started, for the SDL backend
    HGLRC currentContext;
    bool contextBound; // the backend's own context is bound to the thread (null: one is current)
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
// Adds an entry of the caller's own, so that hooks can be ordered among the calls.
void testNote(const char* name);

// Message boxes take these answers in turn without being shown; once they run
// out, boxes are shown on the display again.
void testAnswerBoxes(const std::vector<int>& answers);

// The next box shown for real (once testAnswerBoxes's answers are used up)
// is answered from the keyboard: once the box with this caption is up, the
// keys (DOM codes: "Enter", "Escape", "KeyN") are pressed in it in turn. A
// key that does not answer the box leaves it to the next. False when this
// backend cannot press keys in a box.
bool testPressInNextBox(const char* caption, const std::vector<std::string>& codes);
// After that box: true when the keys were pressed and the box went.
bool testBoxKeysPressed();
// The backend the controls drive: "null", "sdl" or "web".
const char* testBackendName();

// GetTickCount is the system's count plus this (mod 2^32).
void testSetTickOffset(uint32_t offset);

TestCounts testCounts();

// GetTickCount stands still at its value now (true) or runs again.
void testStopClock(bool stopped);
// Called after each SwapBuffers; null for none.
void testOnSwap(void (*hook)());
// Every failure line said since the last reset, without its line break.
std::vector<std::string> testFailureLines();

// Input pushed as the system would deliver it; it becomes messages when the
// queue is next looked at. Keys are named by their DOM codes ("KeyA", "F4",
// "AltLeft").
bool testPushKey(HWND window, const char* code, bool down, bool altHeld = false,
                 bool repeat = false);
enum class TestWindowEvent { Minimized, Maximized, Restored, Resized, CloseButton };
bool testPushWindowEvent(HWND window, TestWindowEvent event, int width = 0, int height = 0);

// Each backend's part of the controls.
namespace pegdrop::platform::backend {
void testReset();
void testCounts(TestCounts& counts); // the switched mode, the session
} // namespace pegdrop::platform::backend
