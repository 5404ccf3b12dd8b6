/*
 * Resets globals that outlive a test, then builds the scene.
 */
#include "scenestart.h"

#include "glwindow.h"
#include "requestlog.h"

#include "board.h"
#include "window.h"

#include <cstring>

int startSceneAsShell(AppClass& appClass, AppWindow& appWindow, KeyTable& keys) {
    prepareAppWindow(NULL, appClass, appWindow, keys);
    requestLog.clear();
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    emitClock = 0.0f;
    frameMillis = 0.0f;
    // Must precede initScene: GL transforms a light position by the modelview matrix of that
    // moment.
    reshapeView(ViewWidth, ViewHeight);
    return initScene(appWindow, keys);
}
