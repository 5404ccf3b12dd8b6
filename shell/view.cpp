// The viewport and projection for a client size. Kept apart from the window
// code: it needs only GL and GLU, so the scene's tests set their view with it
// as the shell does, without the window code or the layer.
#include "window.h"

#include <GL/gl.h>
#include <GL/glu.h>

void reshapeView(int32_t width, int32_t height) {
    if (height == 0) {
        height = 1; // a minimised or collapsed client area must not divide by zero
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, static_cast<double>(width) / height, static_cast<double>(0.1f), 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
