// Every failing call of the layer says why in one line on stderr, whether the
// failure is injected by the test controls or real; the shell's own boxes and
// results stay as they were. On a 1024x768 screen (no 800x600 mode).
#include "support.h"

#include "entry.h"

#include <string>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::string injected(const std::string& what) {
    return "pegdrop: " + what + ": failure injected by the test controls\n";
}

struct InjectedCase {
    const char* call;
    const char* what;
};

const InjectedCase InjectedCases[] = {
    {"CreateWindowExA", "cannot create the window"},
    {"GetDC", "cannot get the window's device context"},
    {"ChoosePixelFormat", "no pixel format for the request"},
    {"SetPixelFormat", "cannot set the pixel format"},
    {"wglCreateContext", "cannot create the rendering context"},
    {"wglMakeCurrent", "cannot make the rendering context current"},
};

TEST_F(ShellWindowTest, AnInjectedFailureOfEachOpeningStepIsReportedInOneLine) {
    for (const InjectedCase& failure : InjectedCases) {
        SCOPED_TRACE(failure.call);
        testFailCall(failure.call);
        CaptureStderr();
        EXPECT_EQ(openWindowed(), 0);
        EXPECT_EQ(GetCapturedStderr(), injected(failure.what));
        EXPECT_TRUE(boxTexts().empty()); // the box is the entry's, not openWindow's
    }
}

TEST_F(LayerTest, InjectedFailuresOfTheOtherCallsAreReportedToo) {
    testFailCall("ChangeDisplaySettingsA");
    testFailCall("ChangeDisplaySettingsA");
    testFailCall("MessageBoxA");
    testFailCall("MessageBoxA"); // registerAppClass's own box
    testFailCall("RegisterClassExA");
    CaptureStderr();
    DEVMODEA mode = modeRequest(1024, 768, 32);
    EXPECT_NE(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_NE(ChangeDisplaySettingsA(NULL, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(MessageBoxA(NULL, "text", "caption", MB_OK), 0);
    AppClass appClass{GetModuleHandleA(NULL), "OpenGL"};
    EXPECT_EQ(registerAppClass(appClass), 0);
    EXPECT_EQ(GetCapturedStderr(), injected("cannot switch the display mode") +
                                       injected("cannot restore the desktop's display mode") +
                                       injected("cannot show the message box") +
                                       injected("cannot register the window class") +
                                       injected("cannot show the message box"));
}

TEST_F(ShellWindowTest, RealRefusalsGiveTheirReason) {
    ASSERT_EQ(openWindowed(), 1);
    const PIXELFORMATDESCRIPTOR request = pixelRequest(32, 64);
    DEVMODEA mode = modeRequest(800, 600, 32);
    DEVMODEA unnamedDepth = modeRequest(1024, 768, 32); // the screen's own size
    unnamedDepth.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;

    CaptureStderr();
    EXPECT_EQ(ChoosePixelFormat(window.deviceContext, &request), 0);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    EXPECT_EQ(ChangeDisplaySettingsA(&unnamedDepth, CDS_FULLSCREEN), DISP_CHANGE_BADPARAM);
    EXPECT_FALSE(testCounts().displaySwitched);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                              appClass.instance, NULL),
              nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "pegdrop: no pixel format for the request: the window's visual has fewer depth, "
              "stencil or alpha bits than asked\n"
              "pegdrop: cannot switch the display mode: the display offers no mode of 800x600 "
              "at 32 bits a pixel\n"
              "pegdrop: cannot switch the display mode: the mode record does not name a width, "
              "height and depth\n"
              "pegdrop: cannot create the window: no window class of that name is registered\n");
}

TEST_F(ShellWindowTest, ASuccessfulOpeningAndClosingSayNothing) {
    CaptureStderr();
    ASSERT_EQ(openWindowed(), 1);
    closeWindow(window);
    EXPECT_EQ(GetCapturedStderr(), "");
}

} // namespace
