// The close button as a window manager presses it: the ICCCM WM_DELETE_WINDOW
// message sent to the window (destroying the window from outside would not
// ask the program at all).
#pragma once

// False if the display or the window cannot be reached.
bool sendDeleteWindow(unsigned long window);
