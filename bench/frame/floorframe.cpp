// The floor's OpenGL calls: the same state and the same calls per frame as the
// program's, from flat tables.
#include "floorframe.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Draws a recorded frame with fixed-function OpenGL, reading positions and bar heights from the
// caller's FloorFrame. setUpFloorState runs first, with a context current: it fixes projection,
// light and material and makes the two quadrics that drawFloorFrame hands to GLU.
// releaseFloorState deletes them and nulls the pointers, so calling it twice or after a partial
// set-up does no harm. A second set-up without a release between would lose the first pair.
GLUquadric* pegQuadric;
GLUquadric* ballQuadric;

GLUquadric* newSmoothQuadric() {
    GLUquadric* quadric = gluNewQuadric();
    if (quadric) {
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_FALSE);
    }
    return quadric;
}

} // namespace

bool setUpFloorState() {
    const GLfloat lightPosition[4] = {0.0f, -4.5f, 1.1f, 0.0f};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 0.7f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is the float 0.1 widened, about 0.1000000015 and not the double 0.1;
    // framebench compares the resulting projection matrix byte for byte with the program's.
    gluPerspective(90.0, 800.0 / 600.0, static_cast<double>(0.1f), 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    pegQuadric = newSmoothQuadric();
    ballQuadric = newSmoothQuadric();
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMateriali(GL_FRONT, GL_SHININESS, 8);
    // On false, one quadric may still exist; releaseFloorState frees whichever was made.
    return pegQuadric && ballQuadric;
}

void releaseFloorState() {
    if (pegQuadric) {
        gluDeleteQuadric(pegQuadric);
        pegQuadric = nullptr;
    }
    if (ballQuadric) {
        gluDeleteQuadric(ballQuadric);
        ballQuadric = nullptr;
    }
}

void drawFloorFrame(const FloorFrame& frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 2.0f, -8.0f);
    glLightfv(GL_LIGHT0, GL_POSITION, frame.lightPosition);
    glEnable(GL_LIGHTING);
    glColor3f(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < frame.pegCount; ++i) {
        const Peg& peg = frame.pegs[i];
        glPushMatrix();
        glTranslatef(peg.x, peg.y, peg.z);
        gluDisk(pegQuadric, 0.0, peg.radius, 16, 16);
        glPopMatrix();
    }
    glLightfv(GL_LIGHT0, GL_POSITION, frame.lightPosition);
    glColor3f(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < frame.ballCount; ++i) {
        glPushMatrix();
        glTranslatef(frame.ballX[i], frame.ballY[i], frame.ballZ[i]);
        gluSphere(ballQuadric, frame.ballRadius[i], 16, 16);
        glPopMatrix();
    }
    // Unlit, the bars take the current colour, still the balls' green. The next frame turns
    // lighting on again before its pegs.
    glDisable(GL_LIGHTING);
    for (int i = 0; i < BinCount; ++i) {
        // Bars are one unit wide and touch: bar 0 spans x -3 to -2, bar 1 -2 to -1.
        const float left = static_cast<float>(-3 + i);
        const float right = static_cast<float>(-2 + i);
        glBegin(GL_QUADS);
        glVertex3f(left, frame.barTops[i], 0.0f);
        glVertex3f(left, -9.0f, 0.0f);
        glVertex3f(right, -9.0f, 0.0f);
        glVertex3f(right, frame.barTops[i], 0.0f);
        glEnd();
    }
    glFlush();
}
