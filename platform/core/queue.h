// The program's message queue and the messages the layer sends to window
// procedures itself; the system's events reach it through the backend's pump.
#pragma once

#include "records.h"

#include <windows.h>

namespace pegdrop::platform {

// Calls the window procedure directly, as the system does for sent messages.
LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_SIZE unless it would repeat the last one; true if sent.
bool sendSize(WindowEntry& window, WPARAM kind, int width, int height);
// Queues a message for an existing window; false if there is no such window.
bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropQueuedMessages(HWND window); // posted ones; its keyboard input becomes stray
// Queues keyboard input for a window, or as stray input when there is no such
// window; true if a window took it.
bool queueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A key event as its key message: keys with Alt held, Alt itself and F10 are
// system keys. lParam: a repeat count of 1; KF_ALTDOWN with Alt held;
// KF_REPEAT for a key already down (an auto-repeat) and on every key-up;
// KF_UP on a key-up. Queued as queueInput does.
bool queueKey(HWND window, int virtualKey, bool down, bool altHeld, bool wasDown);
// Stray input becomes the window's, after what it has.
void deliverStrayInput(HWND window);
// Whether a message number is in PeekMessageA's range (0, 0: every number).
bool inRange(UINT message, UINT first, UINT last);
// GetTickCount's value: the backend's clock as the test controls leave it.
DWORD tickCount();

} // namespace pegdrop::platform
