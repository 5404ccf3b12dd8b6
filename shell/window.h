// The program's window record and the operations that make and unmake the
// window, its pixel format, its OpenGL context and the fullscreen mode.
#pragma once

#include <windows.h>

#include <cstdint>

struct KeyTable;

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

struct AppWindow {
    KeyTable* keys;
    HWND windowHandle;
    HDC deviceContext;
    HGLRC glContext;
    WindowSettings settings;
    int32_t visible;   // shown and not minimised: frames run only while set
    uint32_t lastTick; // GetTickCount at the opening, then at each frame's start
};

// 1 with the window shown and its context current, 0 with every handle null.
int openWindow(AppWindow& window);
// Releases whatever handles are set; restores the desktop mode after fullscreen.
void closeWindow(AppWindow& window);
// 1 if the screen now runs at width x height x colourBits.
int switchDisplayMode(int32_t width, int32_t height, int32_t colourBits);
// Viewport and the 90-degree perspective for a client area; a height of 0 counts as 1.
void reshapeView(int32_t width, int32_t height);
