// Frame benchmark: opens the program's window, sets up the scene and times
// frames of update, drawing and buffer swap with a steady number of balls in
// flight. Reports frames per second and the share of each frame spent in our
// own code (updateScene, the ball pass with its GL command submission) against
// the share spent waiting for the renderer (glFinish and the swap).
//
//   pegdrop-framebench [--frames N] [BALLS...]     (default: 300 frames; 0 40 500 balls)
//
// The last lines are machine-readable, one per ball count:
//   balls 40 fps 812.3 own 0.21
#include "pool.h"

#include "entry.h"
#include "messages.h"
#include "scenehooks.h"
#include "window.h"

#include <windows.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

typedef std::chrono::steady_clock Clock;

const int MaxBallCounts = 16;
const uint32_t FrameMillis = 16; // a steady 60 Hz step keeps every frame's physics alike
const int WarmUpFrames = 30;

struct Totals {
    double update;
    double draw;
    double finish;
    double swap;
    int frames;
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Dispatches what is waiting; false once the window's loop would end (Escape, close).
bool pumpMessages(AppWindow& window) {
    MSG message;
    while (PeekMessageA(&message, window.windowHandle, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        DispatchMessageA(&message);
    }
    return true;
}

bool measure(AppWindow& window, int ballCount, int frames, Totals& totals) {
    static SimSnapshot start; // large: kept out of the stack
    spreadBalls(ballCount);
    takeSnapshot(start);
    std::memset(&totals, 0, sizeof totals);
    for (int i = -WarmUpFrames; i < frames; ++i) {
        // Outside the measured part: the same pool each frame, and the window's messages.
        restoreSnapshot(start);
        if (!pumpMessages(window)) {
            return false;
        }
        const Clock::time_point t0 = Clock::now();
        updateScene(FrameMillis);
        const Clock::time_point t1 = Clock::now();
        drawScene();
        const Clock::time_point t2 = Clock::now();
        glFinish();
        const Clock::time_point t3 = Clock::now();
        SwapBuffers(window.deviceContext);
        const Clock::time_point t4 = Clock::now();
        if (i >= 0) {
            totals.update += seconds(t0, t1);
            totals.draw += seconds(t1, t2);
            totals.finish += seconds(t2, t3);
            totals.swap += seconds(t3, t4);
            totals.frames += 1;
        }
    }
    return true;
}

HINSTANCE moduleInstance() {
#ifdef _WIN32
    return GetModuleHandleA(NULL);
#else
    return platformModuleInstance();
#endif
}

} // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int ballCounts[MaxBallCounts] = {0, 40, 500};
    int countsGiven = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (countsGiven < MaxBallCounts) {
            ballCounts[countsGiven++] = std::atoi(argv[i]);
        }
    }
    const int countsUsed = countsGiven > 0 ? countsGiven : 3;
    if (frames < 1) {
        std::fprintf(stderr, "usage: pegdrop-framebench [--frames N] [BALLS...]\n");
        return 2;
    }

    AppClass appClass;
    appClass.instance = moduleInstance();
    appClass.className = "OpenGL";
    KeyTable keys;
    std::memset(&keys, 0, sizeof keys);
    AppWindow window;
    std::memset(&window, 0, sizeof window);
    window.keys = &keys;
    window.settings.appClass = &appClass;
    window.settings.title = "Pegdrop frame benchmark";
    window.settings.width = 800;
    window.settings.height = 600;
    window.settings.colourBits = 32;
    window.settings.fullscreen = 0; // never asks: the benchmark always runs framed

    if (!registerAppClass(appClass)) {
        return 1;
    }
    keepRunning = 1;
    if (openWindow(window) != 1) {
        std::fprintf(stderr, "framebench: the window could not be opened\n");
        UnregisterClassA(appClass.className, appClass.instance);
        return 1;
    }
    int status = 0;
    if (initScene(window, keys)) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("renderer %s, 800x600, %d frames of %u ms per ball count\n",
                    renderer ? renderer : "?", frames, FrameMillis);
        std::printf("%6s %9s %9s %9s %9s %9s %9s %6s\n", "balls", "fps", "frame_ms", "update",
                    "draw", "finish", "swap", "own");
        double fps[MaxBallCounts] = {};
        double own[MaxBallCounts] = {};
        for (int c = 0; c < countsUsed && status == 0; ++c) {
            Totals totals;
            if (!measure(window, ballCounts[c], frames, totals)) {
                status = 1; // the window was closed or Escape pressed: no figures
                break;
            }
            const double total = totals.update + totals.draw + totals.finish + totals.swap;
            const double perFrame = 1000.0 / totals.frames;
            fps[c] = totals.frames / total;
            own[c] = (totals.update + totals.draw) / total;
            std::printf("%6d %9.1f %9.3f %9.3f %9.3f %9.3f %9.3f %6.2f\n", ballCounts[c], fps[c],
                        total * perFrame, totals.update * perFrame, totals.draw * perFrame,
                        totals.finish * perFrame, totals.swap * perFrame, own[c]);
        }
        if (status == 0) {
            for (int c = 0; c < countsUsed; ++c) {
                std::printf("balls %d fps %.1f own %.2f\n", ballCounts[c], fps[c], own[c]);
            }
        }
    } else {
        status = 1;
    }
    std::fflush(stdout);
    shutdownScene();
    closeWindow(window);
    UnregisterClassA(appClass.className, appClass.instance);
    return status;
}
