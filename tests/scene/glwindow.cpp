#include "glwindow.h"

#include "sdlwindow.h"

#include <GL/gl.h>

bool openGlWindow(GlWindow& gl) {
    return openSdlWindow(gl, "scene test", nullptr);
}

void closeGlWindow(GlWindow& gl) {
    closeSdlWindow(gl);
}

Frame readBackBuffer() {
    Frame frame;
    frame.rgb.resize(static_cast<size_t>(ViewWidth) * ViewHeight * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}
