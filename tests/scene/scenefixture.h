// A scene set up in a real GL context, as the shell leaves it after opening a
// window: view set for 800x600, initScene run, no ball in flight, no counts.
#pragma once

#include "glwindow.h"
#include "requestlog.h"
#include "scenestart.h"

#include "board.h"
#include "seam.h"
#include "window.h"

#include <gtest/gtest.h>

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(openGlWindow(gl));
        ASSERT_EQ(startSceneAsShell(appClass, appWindow, keys), 1);
        sceneReady = true;
    }

    void TearDown() override {
        if (sceneReady) {
            shutdownScene();
        }
        closeGlWindow(gl);
    }

    GlWindow gl;
    AppClass appClass;
    AppWindow appWindow;
    KeyTable keys;
    bool sceneReady = false;
};
