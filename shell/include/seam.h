// The seam between the shell and the scene: all that either side knows of the
// other. Everything runs on the program's one thread.
//
// The shell provides (shell/): the window record `AppWindow` with its settings
// and class, the `KeyTable` its window procedure fills, and two requests that
// end the current message loop: `requestQuit` and `requestModeToggle`. Both
// post a message and take effect at the loop's next look at the queue, once
// the current frame has been drawn and swapped.
//
// The scene provides (scene/) the four hooks, which the shell calls per window:
//   initScene      once after each successful opening: the context current,
//                  the window shown, the view set, the key table clear. Both
//                  records stay valid for the whole run. 0 makes the shell
//                  request quit (and still call shutdownScene).
//   updateScene    first in each frame, with the milliseconds since the
//                  previous frame (for a window's first frame, since its
//                  opening); it may make either request.
//   drawScene      right after updateScene, before the buffer swap.
//   shutdownScene  once after each message loop, and after a failed
//                  initScene; before the window closes, the context current.
// The program links the real scene; the shell's tests link a recording one,
// and the scene's tests record the requests instead of posting them.
#pragma once

#include <windows.h>

#include <cstdint>

struct AppClass {
    HINSTANCE instance;
    const char* className;
};

struct WindowSettings {
    const AppClass* appClass;
    const char* title;
    int32_t width;
    int32_t height;
    int32_t colourBits; // the display mode takes all of it, the pixel format its low 8 bits
    int32_t fullscreen; // after openWindow: how the window really is
};

// One entry per virtual-key code; an entry is down when it equals 1.
// `down` follows the key while it is held. `pressed` is set by every key-down
// message that is not an auto-repeat (lParam's KF_REPEAT bit clear) and cleared
// by the scene update that has read it, so that a key pressed and released
// between two frames still reaches the next frame once, and a held key counts
// as one press however long it is held.
// Both are cleared at each opening.
struct KeyTable {
    int32_t down[256];
    int32_t pressed[256];
};

struct AppWindow {
    KeyTable* keys;
    HWND windowHandle;
    HDC deviceContext;
    HGLRC glContext;
    WindowSettings settings;
    int32_t visible;   // shown and not minimised: frames run only while set
    uint32_t lastTick; // GetTickCount at the opening, then at each frame's start
};

// Provided by the shell.
// Posts WM_QUIT to the window and clears keepRunning: the program ends.
void requestQuit(AppWindow& window);
// Posts ModeToggleMessage: the window is built again in the other mode.
void requestModeToggle(AppWindow& window);

// Provided by the scene.
int initScene(AppWindow& window, KeyTable& keys);
void updateScene(uint32_t elapsedMillis);
void drawScene();
void shutdownScene();
