// The window procedure, the message the mode-toggle request posts, and the
// two program flags that the procedure and the requests write; the key table
// it fills and the two requests are part of the seam.
#pragma once

#include "seam.h"

#include <cstdint>

extern int32_t keepRunning;      // another window follows the current one
extern int32_t fullscreenWanted; // the next window is fullscreen

constexpr UINT ModeToggleMessage = WM_USER + 1;

LRESULT CALLBACK handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
