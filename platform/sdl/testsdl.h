// The SDL backend's own test controls, beside the shared ones
// (testcontrol.h): the SDL window of a handle and SDL's events pushed as the X
// server's input would arrive.
#pragma once

#include "testcontrol.h"

#include <windows.h>

#include <SDL.h>

// The SDL window behind a window handle, or null.
SDL_Window* testSdlWindow(HWND window);
// Pushes SDL events as the X server's input would arrive; they become messages
// when the queue is next looked at.
bool testPushKey(HWND window, SDL_Keycode key, bool down, Uint16 modifiers = 0,
                 bool repeat = false);
bool testPushWindowEvent(HWND window, SDL_WindowEventID event, int data1 = 0, int data2 = 0);
