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

#include "board.h"
#include "scenedrawing.h"
#include "seam.h"
#include "toolwindow.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <climits>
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

bool openPegdrop(ToolWindow& tool) {
    const ToolOpening opening = openToolWindow(tool);
    if (opening == ToolOpening::WindowFailed) {
        std::fprintf(stderr, "framebench: the window could not be opened\n");
    }
    return opening == ToolOpening::Opened;
}

// The figures of settling, gathered after each frame.
struct Settling {
    double duration;
    double tailFrom;
    Clock::time_point start;
    Clock::time_point tailStart;
    double inFlight;
    int tailFrames;
    SimSnapshot* steady;
};

bool afterSettlingFrame(void* context) {
    Settling& run = *static_cast<Settling*>(context);
    const double elapsed = seconds(run.start, Clock::now());
    if (elapsed >= run.tailFrom) {
        if (run.tailFrames == 0) {
            run.tailStart = Clock::now();
        }
        takeSnapshot(*run.steady);
        // The program's emission clock can end within a frame of a release:
        // each measured frame would then release a ball at a new place. The
        // clock at zero, as spreadBalls leaves it, releases none.
        run.steady->emitClock = 0.0f;
        run.inFlight += snapshotBallsInFlight(*run.steady);
        ++run.tailFrames;
    }
    return elapsed < run.duration;
}

// The program's loop as it runs: frame time from the tick counter, from an
// empty board. Leaves the pool it ends with in `steady`.
bool settle(ToolWindow& tool, double duration, SimSnapshot& steady) {
    resetBalls(); // as the program starts: nothing in flight, nothing counted
    std::memset(binCounts, 0, sizeof binCounts);
    capturedTotal = 0;
    emitClock = 0.0f;
    Settling run;
    run.duration = duration;
    run.tailFrom = duration - std::min(SettleTail, duration / 2.0);
    run.start = Clock::now();
    run.tailStart = run.start;
    run.inFlight = 0.0;
    run.tailFrames = 0;
    run.steady = &steady;
    const FrameHooks hooks = {FrameClock::TickCounter, 0, &run, NULL, afterSettlingFrame};
    if (!runToolFrames(tool, INT_MAX, hooks)) {
        return false;
    }
    const double inFlight = run.inFlight;
    const int tailFrames = run.tailFrames;
    const Clock::time_point tailStart = run.tailStart;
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

// One timed round of frames: the clock read around each frame's update,
// drawing and swap, the warm-up frames left out.
struct Timing {
    const SimSnapshot* start;
    int frame; // negative during the warm-up
    Clock::time_point t0;
    double total;
};

void beforeTimedFrame(void* context) {
    Timing& timing = *static_cast<Timing*>(context);
    restoreSnapshot(*timing.start); // outside the timing: the same pool every frame
    timing.t0 = Clock::now();
}

bool afterTimedFrame(void* context) {
    Timing& timing = *static_cast<Timing*>(context);
    const Clock::time_point t1 = Clock::now();
    timing.total += timing.frame >= 0 ? seconds(timing.t0, t1) : 0.0;
    ++timing.frame;
    return true;
}

bool timePegdrop(ToolWindow& tool, const SimSnapshot& start, int frames, double& fps) {
    Timing timing = {&start, -WarmUpFrames, Clock::time_point(), 0.0};
    const FrameHooks hooks = {FrameClock::Fixed, FrameMillis, &timing, beforeTimedFrame,
                              afterTimedFrame};
    if (!runToolFrames(tool, WarmUpFrames + frames, hooks)) {
        return false;
    }
    fps = frames / timing.total;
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

bool pegdropRound(ToolWindow& tool, Load& load, int frames, int repeat, ContextTraits& traits) {
    if (!openPegdrop(tool)) {
        return false;
    }
    traits = currentTraits();
    const bool done = timePegdrop(tool, load.start, frames, load.pegdropFps[repeat]);
    closeToolWindow(tool);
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
bool prepareLoads(ToolWindow& tool, const Options& options) {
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
        if (!settle(tool, options.settleSeconds, start)) {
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

bool runRounds(ToolWindow& tool, const Options& options) {
    for (int r = 0; r < options.repeats; ++r) {
        for (int l = 0; l < loadCount; ++l) {
            Load& load = loads[l];
            ContextTraits own, floor;
            // Turns about which side goes first, so that neither always follows the other.
            const bool done = (r % 2 == 0) != options.floorFirst
                                  ? pegdropRound(tool, load, options.frames, r, own) &&
                                        floorRound(load, options.frames, r, floor)
                                  : floorRound(load, options.frames, r, floor) &&
                                        pegdropRound(tool, load, options.frames, r, own);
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
    static ToolWindow tool; // stays in place: the window record points at its key table
    if (!startToolWindows(tool, "Pegdrop frame benchmark", 800, 600)) {
        return 1;
    }

    bool done = openPegdrop(tool);
    if (done) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf("renderer %s, 800x600; %d repeats of %d frames of %u ms per load\n",
                    renderer ? renderer : "?", options.repeats, options.frames, FrameMillis);
        std::fflush(stdout);
        done = prepareLoads(tool, options);
        closeToolWindow(tool);
    }
    done = done && runRounds(tool, options);
    if (done) {
        report(options.repeats);
    }
    std::fflush(stdout);
    endToolWindows(tool);
    return done ? 0 : 1;
}
