// Program-level flags and the window class registration of the entry.
#pragma once

#include <cstdint>

struct AppClass;

extern int32_t keepRunning;      // another window follows the current one
extern int32_t fullscreenWanted; // the next window is fullscreen

// 1 when the class is registered; 0 after an error box.
int registerAppClass(const AppClass& appClass);
