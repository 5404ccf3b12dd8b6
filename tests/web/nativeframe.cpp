// The native build's picture of the fixed scene, for the page's picture test:
// the real scene drawn on Mesa in the program's pixel format, three frames of
// 0 ms (the first settles the balls that touch pegs), the third written out.
//   web_native_frame OUT.ppm BALLS
#include "fixedscene.h"
#include "glwindow.h"

#include "seam.h"
#include "window.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_native_frame OUT.ppm BALLS\n");
        return 2;
    }
    GlWindow gl;
    if (!openGlWindow(gl)) {
        return 1;
    }
    AppClass appClass;
    AppWindow window;
    KeyTable keys;
    prepareAppWindow(NULL, appClass, window, keys);
    reshapeView(ViewWidth, ViewHeight);
    if (!initScene(window, keys)) {
        closeGlWindow(gl);
        return 1;
    }
    setFixedScene(std::atoi(argv[2]));
    Frame frame;
    for (int i = 0; i < 3; ++i) {
        updateScene(0);
        drawScene();
        frame = readBackBuffer();
        SDL_GL_SwapWindow(gl.window);
    }
    shutdownScene();
    closeGlWindow(gl);

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", ViewWidth, ViewHeight);
    for (int y = ViewHeight - 1; y >= 0; --y) { // GL's rows run bottom-up
        std::fwrite(&frame.rgb[static_cast<size_t>(y) * ViewWidth * 3], 1, ViewWidth * 3, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
