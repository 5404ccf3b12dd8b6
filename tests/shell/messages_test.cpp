// The window procedure on a real window: input arrives as SDL events, goes
// through the layer's queue and is dispatched as the main loop does it; what
// the view and the X server show. The cases that need no real window are
// messages_null_test.cpp's; the layer's own translation of keys is tested in
// tests/platform.
#include "sdlsupport.h"

#include "messages.h"

#include <GL/gl.h>

#include <cmath>
#include <string>

namespace {

TEST_F(WindowMessages, MinimisingStopsFramesAndRestoringSetsTheViewAgain) {
    ASSERT_TRUE(testPushWindowEvent(window.windowHandle, SDL_WINDOWEVENT_MINIMIZED));
    pumpWindow(window.windowHandle);
    EXPECT_EQ(window.visible, 0);
    EXPECT_EQ(currentViewport(), (std::vector<int>{0, 0, 800, 600})); // not touched

    glViewport(0, 0, 1, 1); // so that the restore's view shows
    ASSERT_TRUE(testPushWindowEvent(window.windowHandle, SDL_WINDOWEVENT_RESTORED));
    pumpWindow(window.windowHandle);
    EXPECT_EQ(window.visible, 1);
    EXPECT_EQ(currentViewport(), (std::vector<int>{0, 0, 800, 600}));
}

TEST_F(WindowMessages, MaximisingSetsTheViewForTheNewSize) {
    SDL_SetWindowSize(testSdlWindow(window.windowHandle), 1000, 700);
    ASSERT_TRUE(testPushWindowEvent(window.windowHandle, SDL_WINDOWEVENT_MAXIMIZED));
    pumpWindow(window.windowHandle);
    EXPECT_EQ(window.visible, 1);
    EXPECT_EQ(currentViewport(), (std::vector<int>{0, 0, 1000, 700}));
    const ServerGeometry geometry = serverGeometry(window.windowHandle);
    EXPECT_EQ(geometry.width, 1000);
    EXPECT_EQ(geometry.height, 700);
    const TestCall lastSize = [] {
        TestCall found{};
        for (const TestCall& call : testCalls("WindowProc")) {
            if (call.msg.message == WM_SIZE) {
                found = call;
            }
        }
        return found;
    }();
    EXPECT_EQ(lastSize.msg.wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_EQ(lastSize.msg.lParam, (700 << 16) | 1000);
}

TEST_F(WindowMessages, AClientHeightOfZeroDoesNoHarm) {
    EXPECT_EQ(handleWindowMessage(window.windowHandle, WM_SIZE, SIZE_RESTORED, 640), 0);
    EXPECT_EQ(window.visible, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (GLdouble value : projection) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(WindowMessages, TheCloseButtonQuitsWithoutDestroyingTheWindow) {
    sendCloseRequest(window.windowHandle);
    EXPECT_TRUE(waitUntil([&] { return !taken.empty() && taken.back() == WM_QUIT; }));
    EXPECT_EQ(keepRunning, 0);
    EXPECT_EQ(defaultHandlingOf(WM_SYSCOMMAND, SC_CLOSE), 1);
    bool closeReached = false;
    for (const TestCall& call : testCalls("WindowProc")) {
        closeReached = closeReached || call.msg.message == WM_CLOSE;
    }
    EXPECT_TRUE(closeReached);
    EXPECT_EQ(testCounts().windows, 1); // closeWindow does that after the loop
}

} // namespace
