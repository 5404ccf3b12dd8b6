// The window procedure and the message the mode-toggle request posts; the key
// table it fills and the two requests are part of the seam.
#pragma once

#include "seam.h"

constexpr UINT ModeToggleMessage = WM_USER + 1;

LRESULT CALLBACK handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
