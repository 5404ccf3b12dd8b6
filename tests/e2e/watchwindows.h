// Reports top-level windows as they are created and destroyed, one line each
// ("created 0x200006", "destroyed 0x200006"), until the process is ended.
// Window ids alone cannot tell an old window from a new one: a program that
// reconnects to the X server gets the same ids again.
#pragma once

// Returns only if the display cannot be opened (1).
int watchWindows();
