// Opening and closing the window on real SDL, X and Mesa under a 1024x768
// screen, where an 800x600 fullscreen switch is refused: what the X server and
// the GL context show. What the shell does with the layer's answers alone is
// window_null_test.cpp's.
#include "sdlsupport.h"

#include "messages.h"

#include <GL/gl.h>

namespace {

const std::set<std::string> ReleaseCalls = {
    "wglMakeCurrent",         "wglDeleteContext", "ReleaseDC",  "DestroyWindow",
    "ChangeDisplaySettingsA", "ShowCursor",       "MessageBoxA"};

TEST_F(ShellWindowTest, WindowedOpeningHasAnExact800x600ClientAtTheTopLeft) {
    ASSERT_EQ(openWindowed(), 1);
    EXPECT_EQ(window.settings.fullscreen, 0);
    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.window, (JournalWindow{WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 800 + 2 * 8,
                                            600 + 31 + 8}));
    EXPECT_EQ(create.className, "OpenGL");
    // The first size message comes from inside CreateWindowExA, before any context is
    // current: its reshapeView must do no harm.
    const std::vector<TestCall> journal = testJournal();
    const size_t firstSize =
        findCallWhere(journal, [](const TestCall& call) { return isWindowMessage(call, WM_SIZE); });
    EXPECT_LT(firstSize, findCall(journal, "CreateWindowExA"));
    EXPECT_LT(firstSize, findCall(journal, "wglMakeCurrent"));
    const ServerGeometry geometry = serverGeometry(window.windowHandle);
    EXPECT_TRUE(geometry.mapped);
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    EXPECT_EQ(geometry.width, 800);
    EXPECT_EQ(geometry.height, 600);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ShellWindowTest, OpeningLeavesACurrentDoubleBufferedContextWithDepthAndStencil) {
    ASSERT_EQ(openWindowed(), 1);
    EXPECT_EQ(testCounts().currentContext, window.glContext);
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(stencilBits, 1);
    EXPECT_TRUE(doubleBuffered);
    EXPECT_EQ(currentViewport(), (std::vector<int>{0, 0, 800, 600}));

    // The far corner of the back buffer is drawable: the surface is the full client area.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(799, 599, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(window.deviceContext));

    const TestCall choose = testCalls("ChoosePixelFormat").at(0);
    EXPECT_EQ(choose.pixelFormat, (JournalPixelFormat{0x25, 32, 16, 1}));
    EXPECT_EQ(choose.result, 1);
}

TEST_F(ShellWindowTest, RefusedSwitchShowsOneBoxAndOpensAFramedWindowOfOuterSize800x600) {
    fullscreenWanted = 1;
    testAnswerBoxes({IDOK});
    window.settings.fullscreen = 1;
    ASSERT_EQ(openWindow(window), 1);

    const std::vector<TestCall> boxes = testCalls("MessageBoxA");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Mode Switch Failed.\nRunning In Windowed Mode.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].handle, 0u);
    EXPECT_EQ(boxes[0].boxType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(window.settings.fullscreen, 0);
    EXPECT_EQ(fullscreenWanted, 1);
    EXPECT_FALSE(testCounts().displaySwitched);
    EXPECT_EQ(testCounts().cursorCount, 0);

    const TestCall create = testCalls("CreateWindowExA").at(0);
    EXPECT_EQ(create.window, (JournalWindow{WS_EX_APPWINDOW, WS_OVERLAPPEDWINDOW, 0, 0, 800, 600}));
    const ServerGeometry geometry = serverGeometry(window.windowHandle);
    EXPECT_EQ(geometry.width, 800 - 16);
    EXPECT_EQ(geometry.height, 600 - 39);
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    // The view is set for the settings' size until the next size message.
    EXPECT_EQ(currentViewport(), (std::vector<int>{0, 0, 800, 600}));

    const size_t from = testJournal().size();
    closeWindow(window);
    EXPECT_EQ(findCall(testJournal(), "ChangeDisplaySettingsA", from), NotFound);
    EXPECT_EQ(findCall(testJournal(), "ShowCursor", from), NotFound);
}

} // namespace
