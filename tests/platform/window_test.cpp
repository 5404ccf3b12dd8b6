// The layer's window on real SDL, X and Mesa under a 1024x768 screen: which
// pixel formats it offers, which display modes it grants, and WGL's rule that
// a new context does not become current.
#include "sdlsupport.h"

#include <GL/gl.h>

namespace {

struct PixelRequest {
    const char* name;
    DWORD flags;
    BYTE pixelType;
    BYTE colourBits;
    BYTE depthBits;
    BYTE stencilBits;
    BYTE accumBits;
    int expected;
};

TEST_F(ShellWindowTest, PixelFormatIsOfferedOnlyForRequestsTheVisualMeets) {
    ASSERT_EQ(openWindowed(), 1);
    const PixelRequest requests[] = {
        {"the shell's", 0x25, PFD_TYPE_RGBA, 32, 16, 1, 0, 1},
        {"16-bit colour", 0x25, PFD_TYPE_RGBA, 16, 16, 0, 0, 1},
        {"more depth than there is", 0x25, PFD_TYPE_RGBA, 32, 64, 1, 0, 0},
        {"colour index", 0x25, PFD_TYPE_COLORINDEX, 8, 16, 0, 0, 0},
        {"accumulation buffer", 0x25, PFD_TYPE_RGBA, 32, 16, 0, 64, 0},
    };
    for (const PixelRequest& request : requests) {
        const PIXELFORMATDESCRIPTOR descriptor =
            pixelRequest(request.colourBits, request.depthBits, request.stencilBits, request.flags,
                         request.pixelType, request.accumBits);
        EXPECT_EQ(ChoosePixelFormat(window.deviceContext, &descriptor), request.expected)
            << request.name;
    }
}

TEST_F(LayerTest, TheModuleHandleIsTheProgramsOwn) {
    // WinMain's instance: registration and unregistration of the class name it.
    const HMODULE own = GetModuleHandleA(NULL);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(GetModuleHandleA(NULL), own);
    EXPECT_EQ(GetModuleHandleA("opengl32.dll"), nullptr); // the layer loads no modules
}

struct ModeRequest {
    DWORD width, height, bitsPerPixel, flags;
    LONG expected;
    bool switched;
};

TEST_F(LayerTest, OnlyModesTheDisplayOffersAreGranted) {
    // Xvfb offers its one screen size at depth 24, which serves 24 and 32 bpp alike.
    const ModeRequest requests[] = {
        {1024, 768, 32, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, true},
        {1024, 768, 24, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, true},
        {1024, 768, 32, 0, DISP_CHANGE_SUCCESSFUL, true}, // the flags ask nothing more
        {800, 600, 32, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, false},
        {1024, 768, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE, false},
    };
    for (const ModeRequest& request : requests) {
        DEVMODEA mode = modeRequest(request.width, request.height, request.bitsPerPixel);
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, request.flags), request.expected)
            << request.width << "x" << request.height << "x" << request.bitsPerPixel;
        EXPECT_EQ(testCounts().displaySwitched, request.switched);
        EXPECT_EQ(ChangeDisplaySettingsA(NULL, 0), DISP_CHANGE_SUCCESSFUL);
        EXPECT_FALSE(testCounts().displaySwitched);
        EXPECT_FALSE(testCounts().backendRunning); // nothing open: SDL is stopped again
    }
}

TEST_F(ShellWindowTest, ANewContextDoesNotBecomeCurrent) {
    ASSERT_EQ(openWindowed(), 1);
    glViewport(1, 2, 3, 4); // a mark only the window's own context carries
    const HGLRC second = wglCreateContext(window.deviceContext);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(testCounts().currentContext, window.glContext);
    EXPECT_EQ(currentViewport(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(wglDeleteContext(second));
    EXPECT_EQ(currentViewport(), (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
