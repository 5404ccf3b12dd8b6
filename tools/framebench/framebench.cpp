// Frame benchmark: the program's frame (update, drawing, buffer swap) through
// the real shell, scene and simulation, against a floor that makes the same
// OpenGL calls per frame from flat tables in a window of its own. The two run
// in turns, each load and repeat opening its window afresh, and the program's
// frame rate is reported as a ratio to the floor's: 1.00 means that nothing of
// ours costs anything measurable above the renderer.
//
//   pegdrop-framebench [--frames N] [--repeats R] [--settle S]
//                      [--steady-out FILE | --steady-in FILE] [--floor-first] [BALLS...]
//
// Loads: each BALLS count spread over the board (default 0 40 500), and
// "steady", the pool that the program's own loop (frame time from the tick
// counter, as the program runs) holds after S seconds from an empty board
// (default 20; 0 leaves it out), or the pool saved earlier with --steady-out.
// The program's round comes first in even repeats, the floor's in odd ones
// (the other way round with --floor-first).
// The last lines are machine-readable, one per load:
//   load 40 balls 40 fps 129.8 floor 130.4 ratio 0.99 min 0.98 max 1.01
#include "floorframe.h"
#include "floorwindow.h"
#include "pool.h"

#include "entry.h"
#include "messages.h"
#include "scene.h"
#include "seam.h"
#include "window.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

typedef std::chrono::steady_clock Clock;

const int MaxLoads = 16;
const int MaxRepeats = 64;
const uint32_t FrameMillis = 16; // a steady 60 Hz step keeps every frame's physics alike
const int WarmUpFrames = 20;
const double SettleTail = 5.0; // seconds at the end of settling that the figures cover

struct Load {
    char name[16];
    SimSnapshot start; // the state before the frame's update
    FloorFrame floor;  // what that frame draws
    double pegdropFps[MaxRepeats];
    double floorFps[MaxRepeats];
};

struct Options {
    int frames = 100;
    int repeats = 5;
    double settleSeconds = 20.0;
    const char* steadyOut = NULL;
    const char* steadyIn = NULL;
    bool floorFirst = false;
    int ballCounts[MaxLoads] = {0, 40, 500};
    int countsGiven = 0;
};

// What a context offers and the state it was set up with before the first
// frame; the floor's must equal the program's.
struct ContextTraits {
    GLint integers[17];
    GLfloat floats[4 * 8 + 16];
};

Load loads[MaxLoads]; // large: kept out of the stack
int loadCount;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

ContextTraits currentTraits() {
    ContextTraits traits;
    std::memset(&traits, 0, sizeof traits);
    const GLenum integers[] = {GL_RED_BITS,
                               GL_GREEN_BITS,
                               GL_BLUE_BITS,
                               GL_ALPHA_BITS,
                               GL_DEPTH_BITS,
                               GL_STENCIL_BITS,
                               GL_DOUBLEBUFFER,
                               GL_DEPTH_FUNC,
                               GL_SHADE_MODEL,
                               GL_MATRIX_MODE,
                               GL_COLOR_MATERIAL,
                               GL_PERSPECTIVE_CORRECTION_HINT,
                               GL_COLOR_MATERIAL_FACE,
                               GL_COLOR_MATERIAL_PARAMETER,
                               GL_DEPTH_TEST,
                               GL_LIGHT0,
                               GL_LIGHTING};
    for (int i = 0; i < 17; ++i) {
        glGetIntegerv(integers[i], &traits.integers[i]);
    }
    GLfloat* floats = traits.floats;
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, floats);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, floats + 4);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, floats + 8);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, floats + 12);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, floats + 16);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, floats + 20);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, floats + 24);
    glGetFloatv(GL_VIEWPORT, floats + 28);
    glGetFloatv(GL_PROJECTION_MATRIX, floats + 32);
    return traits;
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

bool openPegdrop(AppWindow& window) {
    if (openWindow(window) != 1) {
        std::fprintf(stderr, "framebench: the window could not be opened\n");
        return false;
    }
    if (!initScene(window, *window.keys)) {
        shutdownScene();
        closeWindow(window);
        return false;
    }
    return true;
}

void closePegdrop(AppWindow& window) {
    shutdownScene();
    closeWindow(window);
}

// The program's loop as it runs: frame time from the tick counter, from an
// empty board. Leaves the pool it ends with in `steady`.
bool settle(AppWindow& window, double duration, SimSnapshot& steady) {
    resetBalls(); // as the program starts: nothing in flight, nothing counted
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    emitClock = 0.0f;
    double inFlight = 0.0;
    int tailFrames = 0;
    const double tailFrom = duration - std::min(SettleTail, duration / 2.0);
    const Clock::time_point start = Clock::now();
    Clock::time_point tailStart = start;
    window.lastTick = GetTickCount();
    for (;;) {
        if (!pumpMessages(window)) {
            return false;
        }
        const DWORD now = GetTickCount();
        updateScene(static_cast<uint32_t>(now - window.lastTick));
        window.lastTick = now;
        drawScene();
        SwapBuffers(window.deviceContext);
        const double elapsed = seconds(start, Clock::now());
        if (elapsed >= tailFrom) {
            if (tailFrames == 0) {
                tailStart = Clock::now();
            }
            takeSnapshot(steady);
            inFlight += snapshotBallsInFlight(steady);
            ++tailFrames;
        }
        if (elapsed >= duration) {
            break;
        }
    }
    std::printf("steady: the program's own loop from an empty board, after %.0f s: %d balls in "
                "flight (mean %.1f over the last %.1f s) at %.1f fps\n",
                duration, snapshotBallsInFlight(steady), inFlight / tailFrames,
                seconds(tailStart, Clock::now()), tailFrames / seconds(tailStart, Clock::now()));
    return true;
}

void addLoad(const char* name, const SimSnapshot& start) {
    Load& load = loads[loadCount++];
    std::snprintf(load.name, sizeof load.name, "%s", name);
    load.start = start;
    // The frame's update, then what its drawing will draw.
    restoreSnapshot(start);
    updateScene(FrameMillis);
    recordFloorFrame(load.floor, lightPosition);
}

bool timePegdrop(AppWindow& window, const SimSnapshot& start, int frames, double& fps) {
    double total = 0.0;
    for (int i = -WarmUpFrames; i < frames; ++i) {
        restoreSnapshot(start); // outside the timing: the same pool every frame
        if (!pumpMessages(window)) {
            return false;
        }
        const Clock::time_point t0 = Clock::now();
        updateScene(FrameMillis);
        drawScene();
        SwapBuffers(window.deviceContext);
        const Clock::time_point t1 = Clock::now();
        total += i >= 0 ? seconds(t0, t1) : 0.0;
    }
    fps = frames / total;
    return true;
}

bool timeFloor(FloorWindow* window, const FloorFrame& frame, int frames, double& fps) {
    double total = 0.0;
    for (int i = -WarmUpFrames; i < frames; ++i) {
        if (!pumpFloorWindow(window)) {
            return false;
        }
        const Clock::time_point t0 = Clock::now();
        drawFloorFrame(frame);
        swapFloorWindow(window);
        const Clock::time_point t1 = Clock::now();
        total += i >= 0 ? seconds(t0, t1) : 0.0;
    }
    fps = frames / total;
    return true;
}

bool pegdropRound(AppWindow& window, Load& load, int frames, int repeat, ContextTraits& traits) {
    if (!openPegdrop(window)) {
        return false;
    }
    traits = currentTraits();
    const bool done = timePegdrop(window, load.start, frames, load.pegdropFps[repeat]);
    closePegdrop(window);
    return done;
}

bool floorRound(Load& load, int frames, int repeat, ContextTraits& traits) {
    FloorWindow* window = openFloorWindow();
    if (!window) {
        std::fprintf(stderr, "framebench: the floor's window could not be opened\n");
        return false;
    }
    // Set up before the traits are read, in the program's order.
    bool done = setUpFloorState();
    traits = currentTraits();
    done = done && timeFloor(window, load.floor, frames, load.floorFps[repeat]);
    releaseFloorState();
    closeFloorWindow(window);
    return done;
}

double median(const double* values, int count) {
    double sorted[MaxRepeats];
    std::copy(values, values + count, sorted);
    std::sort(sorted, sorted + count);
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
}

void report(int repeats) {
    std::printf("%-7s %6s %12s %12s %7s %13s\n", "load", "balls", "pegdrop fps", "floor fps",
                "ratio", "ratio min-max");
    double ratios[MaxLoads][MaxRepeats];
    for (int l = 0; l < loadCount; ++l) {
        const Load& load = loads[l];
        for (int r = 0; r < repeats; ++r) {
            ratios[l][r] = load.pegdropFps[r] / load.floorFps[r];
        }
        const double* own = ratios[l];
        std::printf("%-7s %6d %12.1f %12.1f %7.2f %6.2f-%.2f\n", load.name, load.floor.ballCount,
                    median(load.pegdropFps, repeats), median(load.floorFps, repeats),
                    median(own, repeats), *std::min_element(own, own + repeats),
                    *std::max_element(own, own + repeats));
    }
    for (int l = 0; l < loadCount; ++l) {
        const Load& load = loads[l];
        const double* own = ratios[l];
        std::printf("load %s balls %d fps %.1f floor %.1f ratio %.3f min %.3f max %.3f\n",
                    load.name, load.floor.ballCount, median(load.pegdropFps, repeats),
                    median(load.floorFps, repeats), median(own, repeats),
                    *std::min_element(own, own + repeats), *std::max_element(own, own + repeats));
    }
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--frames") == 0) {
            options.frames = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--repeats") == 0) {
            options.repeats = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--settle") == 0) {
            options.settleSeconds = std::atof(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--steady-out") == 0) {
            options.steadyOut = argv[++i];
        } else if (valued && std::strcmp(argv[i], "--steady-in") == 0) {
            options.steadyIn = argv[++i];
        } else if (std::strcmp(argv[i], "--floor-first") == 0) {
            options.floorFirst = true;
        } else if (argv[i][0] != '-' && options.countsGiven < MaxLoads - 1) {
            options.ballCounts[options.countsGiven++] = std::atoi(argv[i]);
        } else {
            return false;
        }
    }
    return options.frames >= 1 && options.repeats >= 1 && options.repeats <= MaxRepeats &&
           options.settleSeconds >= 0.0;
}

// With the program's window open: the steady pool and every load's floor frame.
bool prepareLoads(AppWindow& window, const Options& options) {
    static SimSnapshot start;
    const int counts = options.countsGiven > 0 ? options.countsGiven : 3;
    for (int c = 0; c < counts; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", options.ballCounts[c]);
        spreadBalls(options.ballCounts[c]);
        takeSnapshot(start);
        addLoad(name, start);
    }
    if (options.steadyIn) {
        if (!loadSnapshot(start, options.steadyIn)) {
            std::fprintf(stderr, "framebench: no pool could be read from %s\n", options.steadyIn);
            return false;
        }
        std::printf("steady: the pool from %s, %d balls in flight\n", options.steadyIn,
                    snapshotBallsInFlight(start));
        addLoad("steady", start);
    } else if (options.settleSeconds > 0.0) {
        if (!settle(window, options.settleSeconds, start)) {
            return false;
        }
        if (options.steadyOut && !saveSnapshot(start, options.steadyOut)) {
            std::fprintf(stderr, "framebench: the pool could not be written to %s\n",
                         options.steadyOut);
            return false;
        }
        addLoad("steady", start);
    }
    return true;
}

bool runRounds(AppWindow& window, const Options& options) {
    for (int r = 0; r < options.repeats; ++r) {
        for (int l = 0; l < loadCount; ++l) {
            Load& load = loads[l];
            ContextTraits own, floor;
            // Turns about which side goes first, so that neither always follows the other.
            const bool done = (r % 2 == 0) != options.floorFirst
                                  ? pegdropRound(window, load, options.frames, r, own) &&
                                        floorRound(load, options.frames, r, floor)
                                  : floorRound(load, options.frames, r, floor) &&
                                        pegdropRound(window, load, options.frames, r, own);
            if (!done) {
                return false;
            }
            if (std::memcmp(&own, &floor, sizeof own) != 0) {
                std::fprintf(stderr,
                             "framebench: the floor's context differs from the program's\n");
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: pegdrop-framebench [--frames N] [--repeats R] [--settle S] "
                             "[--steady-out FILE | --steady-in FILE] [--floor-first] [BALLS...]\n");
        return 2;
    }
    AppClass appClass;
    AppWindow window;
    KeyTable keys;
    prepareAppWindow(GetModuleHandleA(NULL), appClass, window, keys);
    window.settings.title = "Pegdrop frame benchmark";
    window.settings.fullscreen = 0; // never asks: the benchmark always runs framed
    if (!registerAppClass(appClass)) {
        return 1;
    }
    keepRunning = 1;

    bool done = openPegdrop(window);
    if (done) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("renderer %s, 800x600; %d repeats of %d frames of %u ms per load\n",
                    renderer ? renderer : "?", options.repeats, options.frames, FrameMillis);
        std::fflush(stdout);
        done = prepareLoads(window, options);
        closePegdrop(window);
    }
    done = done && runRounds(window, options);
    if (done) {
        report(options.repeats);
    }
    std::fflush(stdout);
    UnregisterClassA(appClass.className, appClass.instance);
    return done ? 0 : 1;
}
