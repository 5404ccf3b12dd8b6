// Drawn at the backing store's resolution. Fullscreen the program keeps its
// switched mode: its WM_SIZE and its glViewport speak of the mode's 800 x 600.
// Windowed it keeps the client size it asked for once the page's drawing area
// is larger. The canvas's backing store has the pixels shown (the screen's
// letterboxed 4:3 area, or the larger drawing area), so the viewport the layer
// sets is scaled from the program's pixels to the backing store's: the same
// picture, drawn with the screen's pixels, not upscaled. Where the two sizes
// are the same nothing is scaled.
#include "state.h"

#include "gl11/gpu.h"

#include <emscripten/html5.h>

#include <cmath>

using gl11::gles;
using namespace pegdrop::web;

namespace {

void (*realViewport)(GLint, GLint, GLsizei, GLsizei); // the GPU's own
GLint programViewport[4]; // the last viewport the program set, in its pixels
bool viewportSet;

GLint scaled(GLint value, int to, int from) {
    return static_cast<GLint>(std::lround(static_cast<double>(value) * to / from));
}

void scaledViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    programViewport[0] = x;
    programViewport[1] = y;
    programViewport[2] = width;
    programViewport[3] = height;
    viewportSet = true;
    int clientWidth = 0;
    int clientHeight = 0;
    canvasSize(clientWidth, clientHeight);
    int bufferWidth = 0;
    int bufferHeight = 0;
    emscripten_webgl_get_drawing_buffer_size(webState().context, &bufferWidth, &bufferHeight);
    if (clientWidth <= 0 || clientHeight <= 0 || bufferWidth <= 0 || bufferHeight <= 0) {
        realViewport(x, y, width, height);
        return;
    }
    realViewport(scaled(x, bufferWidth, clientWidth), scaled(y, bufferHeight, clientHeight),
                 scaled(width, bufferWidth, clientWidth),
                 scaled(height, bufferHeight, clientHeight));
}

} // namespace

namespace pegdrop::web {

void drawAtBackingResolution() {
    viewportSet = false;
    if (gles.viewport != scaledViewport) {
        realViewport = gles.viewport;
        gles.viewport = scaledViewport;
    }
}

void rescaleViewport() {
    if (viewportSet && webState().context != 0 && gles.viewport == scaledViewport) {
        scaledViewport(programViewport[0], programViewport[1], programViewport[2],
                       programViewport[3]);
    }
}

} // namespace pegdrop::web
