#include "recordingscene.h"

#include "seam.h"
#include "testcontrol.h"

#include <GL/gl.h>

SceneRecord sceneRecord;
int sceneInitResult = 1;
std::function<void(AppWindow&, int, uint32_t)> sceneOnUpdate;

namespace {

AppWindow* lastWindow = nullptr;
// Ends a run whose test forgot to: no test here needs this many frames in one window.
constexpr int FrameLimit = 20000;

} // namespace

void resetScene() {
    sceneRecord = SceneRecord{};
    sceneInitResult = 1;
    sceneOnUpdate = nullptr;
    lastWindow = nullptr;
}

AppWindow* sceneWindow() {
    return lastWindow;
}

int initScene(AppWindow& window, KeyTable& keys) {
    testNote("initScene");
    lastWindow = &window;
    bool keysClear = true;
    for (int i = 0; i < 256; ++i) {
        keysClear = keysClear && keys.down[i] == 0 && keys.pressed[i] == 0;
    }
    sceneRecord.openings.push_back(OpeningSnapshot{
        window.windowHandle, window.glContext && testCounts().currentContext == window.glContext,
        window.visible == 1, keysClear && window.keys == &keys, window.settings.fullscreen,
        window.lastTick, GetTickCount()});
    sceneRecord.frameInWindow = 0;
    return sceneInitResult;
}

void updateScene(uint32_t elapsedMillis) {
    testNote("updateScene");
    sceneRecord.elapsed.push_back(elapsedMillis);
    sceneRecord.frameInWindow += 1;
    if (sceneOnUpdate) {
        sceneOnUpdate(*lastWindow, sceneRecord.frameInWindow, elapsedMillis);
    }
    if (sceneRecord.frameInWindow >= FrameLimit) {
        requestQuit(*lastWindow);
    }
}

void drawScene() {
    testNote("drawScene");
    sceneRecord.drawCalls += 1;
    glClearColor(0.0f, 0.25f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void shutdownScene() {
    testNote("shutdownScene");
    sceneRecord.shutdownCalls += 1;
}
