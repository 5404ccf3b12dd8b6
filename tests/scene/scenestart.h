// The scene set up in the current context as the shell leaves it after
// opening an 800 × 600 window: the window record prepared, no request
// recorded, no counts, the clocks at 0, the view set and initScene run.
#pragma once

#include "seam.h"

// initScene's result (1 when the scene is ready).
int startSceneAsShell(AppClass& appClass, AppWindow& appWindow, KeyTable& keys);
