// initScene, updateScene and shutdownScene: the fixed GL state, the quadrics,
// and each frame's keys, frame time and emission.
#include "scene.h"

#include "board.h"
#include "frameupdate.h"
#include "seam.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

AppWindow* sceneWindow;
KeyTable* sceneKeys;
GLUquadric* pegQuadric;
GLUquadric* ballQuadric;
const GLfloat lightPosition[4] = {0.0f, -4.5f, 1.1f, 0.0f};

namespace {

const GLfloat LightAmbient[4] = {0.3f, 0.3f, 0.3f, 0.3f};
const GLfloat LightDiffuse[4] = {0.7f, 0.7f, 0.7f, 0.7f};
const GLfloat LightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat MaterialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void releaseQuadrics() {
    if (pegQuadric) {
        gluDeleteQuadric(pegQuadric);
        pegQuadric = NULL;
    }
    if (ballQuadric) {
        gluDeleteQuadric(ballQuadric);
        ballQuadric = NULL;
    }
}

GLUquadric* newSmoothQuadric() {
    GLUquadric* quadric = gluNewQuadric();
    if (quadric) {
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_FALSE);
    }
    return quadric;
}

} // namespace

int initScene(AppWindow& window, KeyTable& keys) {
    sceneWindow = &window;
    sceneKeys = &keys;
    std::srand(static_cast<unsigned>(std::time(NULL)));

    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    releaseQuadrics();
    pegQuadric = newSmoothQuadric();
    ballQuadric = newSmoothQuadric();
    if (!pegQuadric || !ballQuadric) {
        releaseQuadrics();
        return 0; // the shell then quits cleanly
    }

    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
    glMateriali(GL_FRONT, GL_SHININESS, 8);

    layoutPegs();
    resetBalls();
    return 1;
}

namespace {

bool pressedSinceLastFrame(int virtualKey) {
    return sceneKeys->pressed[virtualKey] == 1;
}

} // namespace

void updateScene(uint32_t elapsedMillis) {
    // Escape quits while it is down, or once pressed even if already released.
    const bool quit = sceneKeys->down[VK_ESCAPE] == 1 || pressedSinceLastFrame(VK_ESCAPE);
    // F1 toggles only on a new press: a held key's auto-repeats are no press,
    // so holding it rebuilds the window once, not once per frame.
    const bool toggle = pressedSinceLastFrame(VK_F1);
    std::memset(sceneKeys->pressed, 0, sizeof sceneKeys->pressed); // each press counts once
    if (quit) {
        requestQuit(*sceneWindow);
    }
    if (toggle) {
        requestModeToggle(*sceneWindow);
    }
    updateSimulation(elapsedMillis);
}

void shutdownScene() {
    // Quadrics hold no GL objects, only memory: released here so that neither a
    // mode toggle nor the end of the program leaves one behind.
    releaseQuadrics();
}
