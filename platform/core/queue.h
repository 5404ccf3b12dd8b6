// The program's message queue and the messages the layer sends to window
// procedures itself; no SDL event is looked at here (events.cpp does that).
#pragma once

#include "state.h"

#include <windows.h>

namespace pegdrop::platform {

// Calls the window procedure directly, as the system does for sent messages.
LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_SIZE unless it would repeat the last one; true if sent.
bool sendSize(WindowRecord& window, WPARAM kind, int width, int height);
// Queues a message for an existing window; false if there is no such window.
bool postToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropQueuedMessages(HWND window); // posted ones; its keyboard input becomes stray
// Queues keyboard input for a window, or as stray input when the window is null.
void queueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace pegdrop::platform
