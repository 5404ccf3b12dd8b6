// The window on a screen of another colour depth than 24 bits (30 or 16, as
// the binary's server is set up): the shell's request for 32 colour bits gets
// the closest format the screen has, and the board's colours can be drawn and
// read back at that depth.
#include "support.h"

#include "entry.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cmath>

namespace {

int rootDepth() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 0;
    }
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    return depth;
}

TEST_F(ShellWindowTest, OpensWithTheClosestColourDepthAndDrawsAtIt) {
    const int depth = rootDepth();
    ASSERT_TRUE(depth == 30 || depth == 16) << "screen depth " << depth;
    ASSERT_EQ(openWindowed(), 1);
    EXPECT_EQ(testCalls("ChoosePixelFormat").at(0).result, 1);
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    GLint depthBits = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (depth == 30) {
        EXPECT_EQ(red, 10);
        EXPECT_EQ(green, 10);
        EXPECT_EQ(blue, 10);
    } else {
        EXPECT_EQ(red, 5);
        EXPECT_EQ(green, 6);
        EXPECT_EQ(blue, 5);
    }
    EXPECT_GE(depthBits, 16);

    // A colour of the board (the pegs' red) comes back at the channels' own precision.
    const float colour[3] = {0.8f, 0.1f, 0.1f};
    glClearColor(colour[0], colour[1], colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    float pixel[3] = {-1.0f, -1.0f, -1.0f};
    glReadPixels(400, 300, 1, 1, GL_RGB, GL_FLOAT, pixel);
    const GLint bits[3] = {red, green, blue};
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(pixel[channel], colour[channel], 1.0 / ((1 << bits[channel]) - 1))
            << "channel " << channel;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(window.deviceContext));
}

struct ColourRequest {
    BYTE colourBits;
    DWORD flags;
};

TEST_F(ShellWindowTest, AnyColourDepthAskedForGetsTheWindowsFormat) {
    ASSERT_EQ(openWindowed(), 1);
    const ColourRequest requests[] = {{8, 0x25},  {16, 0x25}, {24, 0x25}, {30, 0x25},
                                      {32, 0x25}, {48, 0x25}, {32, 0x05}};
    for (const ColourRequest& colour : requests) {
        const PIXELFORMATDESCRIPTOR request = pixelRequest(colour.colourBits, 16, 0, colour.flags);
        EXPECT_EQ(ChoosePixelFormat(window.deviceContext, &request), 1)
            << int(colour.colourBits) << " bits, flags " << colour.flags;
    }
}

} // namespace
