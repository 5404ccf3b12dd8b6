// drawScene, drawPegs and the drawBall hook of the ball pass. Drawing a frame
// also advances the simulation: the ball pass moves every ball it draws.
#include "scene.h"

#include "ballpass.h"
#include "board.h"
#include "seam.h"

void drawPegs() {
    for (int i = 0; i < pegCount; ++i) {
        const Peg& peg = pegs[i];
        glPushMatrix();
        glTranslatef(peg.x, peg.y, peg.z);
        gluDisk(pegQuadric, 0.0, peg.radius, 16, 16);
        glPopMatrix();
    }
}

// Called by stepBalls for each ball in flight, between its contacts and its
// step; colour and lighting are the ones drawScene set.
void drawBall(const Ball& ball) {
    glPushMatrix();
    glTranslatef(ball.x, ball.y, ball.z);
    gluSphere(ballQuadric, ball.radius, 16, 16);
    glPopMatrix();
}

namespace {

// The frame's ball pass under the balls' light and colour: each ball's
// contacts, its sphere (drawBall), then its step and capture.
void moveAndDrawBalls() {
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glColor3f(0.0f, 1.0f, 0.0f); // the balls' green, left current for the bars
    stepBalls();
}

} // namespace

void drawScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 2.0f, -8.0f);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHTING);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawPegs();
    moveAndDrawBalls();
    glDisable(GL_LIGHTING);
    drawHistogram();
    glFlush();
}
