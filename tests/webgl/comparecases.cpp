#include "comparecases.h"

#include "requestlog.h"
#include "scenario.h"

#include "board.h"
#include "seam.h"
#include "window.h"

#include <cstdlib>
#include <cstring>

const CompareCase compareCases[] = {
    {"EmptyBoard", 0, 1, 16, 0.0f},
    {"SteadyRun", 0, 900, 16, 0.0f}, // about 70 balls in flight, bars grown
    {"FullPool", BallCapacity, 4, 16, 0.0f},
    {"BigBall", 0, 1, 0, 1.0f}, // the lighting over many pixels
    {"LargerBall", 0, 1, 0, 0.45f},
};
const int compareCaseCount = sizeof compareCases / sizeof compareCases[0];

void startCompareScene(const CompareCase& c) {
    static AppClass appClass;
    static AppWindow appWindow;
    static KeyTable keys;
    prepareAppWindow(NULL, appClass, appWindow, keys);
    requestLog.clear();
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    emitClock = 0.0f;
    frameMillis = 0.0f;
    reshapeView(ViewWidth, ViewHeight);
    initScene(appWindow, keys);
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
    Frame frame = readBackBuffer();
    shutdownScene();
    return frame;
}
