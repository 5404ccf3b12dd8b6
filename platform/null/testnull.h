// The null backend's own test controls, beside the shared ones
// (testcontrol.h): its clock, the display modes it offers, and what its
// windows have been given.
#pragma once

#include "testcontrol.h"

#include <windows.h>

#include <cstdint>

// The backend's clock, in milliseconds; it moves only when told.
void testSetTicks(uint32_t ticks);
void testAdvanceTicks(uint32_t milliseconds);

struct TestDisplayMode {
    DWORD width, height, bitsPerPixel;
};
// The modes the display offers (at most 16); the first is the desktop's.
// Without this, it offers the desktop's alone (PEGDROP_NULL_SCREEN, else 1024x768).
void testSetDisplayModes(const TestDisplayMode* modes, int count);

// The buffer swaps of a window's DC since the window was made.
int testSwapCount(HWND window);
