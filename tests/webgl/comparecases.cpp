#include "comparecases.h"

#include "scenario.h"
#include "scenestart.h"

#include "board.h"
#include "seam.h"
#include "window.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

const CompareCase compareCases[] = {
    {"EmptyBoard", 0, 1, 16, 0.0f, 0},
    {"SteadyRun", 0, 900, 16, 0.0f, 0}, // about 70 balls in flight, bars grown
    {"FullPool", BallCapacity, 4, 16, 0.0f, 0},
    {"BigBall", 0, 1, 0, 1.0f, 0}, // the lighting over many pixels
    {"LargerBall", 0, 1, 0, 0.45f, 0},
    {"Primitives", 0, 0, 0, 0.0f, 1},
    {"PositionalLight", 0, 0, 0, 0.0f, 2},
};

namespace {

// Vertex i of a row: its own colour (more colours in one primitive than the
// layer's palette holds) and a normal leaning its own way.
void rowVertex(int i, int count, float x, float y) {
    const double t = static_cast<double>(i) / (count - 1);
    glColor3f(static_cast<float>(t), static_cast<float>(1.0 - t),
              static_cast<float>(0.25 + 0.5 * t));
    const double nx = std::sin(t * 5.0) * 0.6, ny = std::cos(t * 3.0) * 0.5;
    const double length = std::sqrt(nx * nx + ny * ny + 0.64);
    glNormal3f(static_cast<float>(nx / length), static_cast<float>(ny / length),
               static_cast<float>(0.8 / length));
    glVertex3f(x, y, 0.0f);
}

void drawPrimitives(int variant) {
    if (variant == 2) {
        const GLfloat position[4] = {1.0f, 2.0f, 1.5f, 1.0f};
        const GLfloat emission[4] = {0.1f, 0.0f, 0.15f, 1.0f};
        const GLfloat ambient[4] = {0.3f, 0.2f, 0.1f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glColorMaterial(GL_FRONT, GL_DIFFUSE);
        glMaterialfv(GL_FRONT, GL_EMISSION, emission);
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMateriali(GL_FRONT, GL_SHININESS, 30);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -8.0f);
    glScalef(1.5f, 0.75f, 1.0f); // normals then go through a matrix that is not the identity
    glEnable(GL_LIGHTING);
    const int count = 24;
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < count; ++i) {
        rowVertex(i, count, -4.0f + i * 0.35f, i % 2 ? 4.0f : 5.5f);
    }
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < count; ++i) {
        rowVertex(i, count, -4.0f + (i / 2) * 0.7f, i % 2 ? 1.5f : 3.0f);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    rowVertex(0, count, -2.0f, -1.5f);
    for (int i = 1; i < count; ++i) {
        const double angle = (i - 1) * 3.0 / (count - 2);
        rowVertex(i, count, static_cast<float>(-2.0 + 1.8 * std::cos(angle)),
                  static_cast<float>(-1.5 + 2.5 * std::sin(angle)));
    }
    glEnd();
    glBegin(GL_POLYGON);
    for (int i = 0; i < 9; ++i) {
        const double angle = i * 2.0 * 3.14159265358979 / 9;
        rowVertex(i * 2, count, static_cast<float>(2.0 + 1.2 * std::cos(angle)),
                  static_cast<float>(-1.0 + 2.0 * std::sin(angle)));
    }
    glEnd();
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 18; ++i) {
        const int corner = i % 3;
        rowVertex(i, 18, -4.0f + (i / 3) * 1.3f + (corner == 1 ? 1.0f : 0.0f),
                  corner == 2 ? -3.5f : -5.5f);
    }
    glEnd();
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS); // unlit, one colour a quad: the cut does not show
    for (int i = 0; i < 5; ++i) {
        glColor3f(0.2f * i, 0.5f, 1.0f - 0.2f * i);
        glVertex3f(-4.0f + i * 1.5f, -6.0f, 0.0f);
        glVertex3f(-3.0f + i * 1.5f, -6.0f, 0.0f);
        glVertex3f(-3.0f + i * 1.5f, -7.0f, 0.0f);
        glVertex3f(-4.0f + i * 1.5f, -7.2f, 0.0f);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN); // unlit, colours between the corners
    for (int i = 0; i < count; ++i) {
        const double angle = i * 6.2 / count;
        rowVertex(i, count, static_cast<float>(3.0 + 0.9 * std::cos(angle)),
                  static_cast<float>(4.0 + 1.5 * std::sin(angle)));
    }
    glEnd();
    glFlush();
}

} // namespace
const int compareCaseCount = sizeof compareCases / sizeof compareCases[0];

void startCompareScene(const CompareCase& c) {
    static AppClass appClass;
    static AppWindow appWindow;
    static KeyTable keys;
    startSceneAsShell(appClass, appWindow, keys);
    std::srand(12345u); // a fixed pool, not the calendar's
    resetBalls();
    putBallsInFlight(c.ballsInFlight);
    if (c.bigBallRadius > 0.0f) {
        Ball& ball = balls[0];
        ball.x = -2.0f;
        ball.y = -1.0f;
        ball.z = 0.0f;
        ball.vx = ball.vy = ball.vz = 0.0f;
        ball.radius = c.bigBallRadius;
        ball.active = 1;
    }
}

Frame drawCompareCase(const CompareCase& c) {
    startCompareScene(c);
    for (int i = 0; i < c.frames; ++i) {
        updateScene(c.frameMillis);
        drawScene();
    }
    if (c.primitives > 0) {
        drawPrimitives(c.primitives);
    }
    Frame frame = readBackBuffer();
    shutdownScene();
    return frame;
}
