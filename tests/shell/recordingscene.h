// A scene for the shell's tests: it records what the shell hands it, notes
// each hook in the layer's call journal, and lets a test act inside a frame.
#pragma once

#include "messages.h"
#include "window.h"

#include <cstdint>
#include <functional>
#include <vector>

// What initScene found when the shell called it.
struct OpeningSnapshot {
    HWND windowHandle;
    bool contextCurrent; // the window's context is the thread's current one
    bool visible;
    bool keysClear;     // nothing down and nothing pressed
    int32_t fullscreen; // settings.fullscreen after the opening
    uint32_t lastTick;
    uint32_t tickAtInit;
};

struct SceneRecord {
    std::vector<OpeningSnapshot> openings;
    std::vector<uint32_t> elapsed; // one per frame, across all windows
    int frameInWindow;             // frames since the last initScene
    int drawCalls;
    int shutdownCalls;
};

extern SceneRecord sceneRecord;
extern int sceneInitResult; // what initScene returns
// Runs in updateScene after recording, with the frame number in this window (1 first).
extern std::function<void(AppWindow& window, int frame, uint32_t elapsed)> sceneOnUpdate;

// Forgets the record and the callback; initScene succeeds again.
void resetScene();
// The AppWindow the shell handed to the last initScene.
AppWindow* sceneWindow();
