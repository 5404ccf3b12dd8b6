// Whether runs of copies long enough to instance are instanced or staged,
// chosen by each context from the time of its own frames. Both draw the same
// pixels, so the choice is only a matter of speed, and which is faster
// depends on the renderer: a GPU draws an instanced run at almost no cost and
// the CPU is spared staging its vertices, while a software renderer can take
// longer over one instanced draw of N copies than over the same triangles
// staged (SwiftShader, headless Chromium's WebGL: bench/page/bench.mjs). So
// when a frame has such runs, the layer draws blocks of frames one way and the
// other in turn, takes the median time between swaps of each way (the first
// frame of a block left out: it can still hold the other way's GPU work), and
// stages only if that is faster by more than a sixteenth: the CPU time
// instances spare is worth keeping unless staging clearly pays, and a tie
// (frames paced by the display) keeps them. It tries again when the vertices in
// such runs change by more than a quarter, and every HeldFrames frames.
#include "internal.h"

#include <algorithm>
#include <time.h>

namespace gl11 {
namespace {

constexpr int BlockFrames = 4;
constexpr int TrialBlocks = 8; // half of them each way
constexpr int Samples = TrialBlocks / 2 * (BlockFrames - 1);
constexpr int HeldFrames = 2048;

double monotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double (*readClock)() = monotonicMs;
double lastSwap;
bool trying;         // else holding a choice
bool staging;        // the frames' runs are staged
int trialFrame;      // frames drawn in the trial
int64_t decided;     // run vertices a frame when the trial started
int held;            // frames since the choice
int64_t runVertices; // in this frame's runs long enough to instance
double times[2][Samples];
int timeCount[2];

bool near(int64_t vertices, int64_t than) {
    return vertices * 5 >= than * 4 && vertices * 4 <= than * 5;
}

void startTrial(int64_t vertices) {
    trying = true;
    staging = false;
    trialFrame = 0;
    timeCount[0] = timeCount[1] = 0;
    decided = vertices;
}

double median(double* values, int count) {
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

} // namespace

void resetChoice() {
    lastSwap = readClock();
    trying = false;
    staging = false;
    decided = 0; // nothing chosen: the first frame with runs starts a trial
    held = 0;
    runVertices = 0;
}

bool runsStaged() {
    return staging;
}

void noteInstanceableRun(int64_t vertices) {
    runVertices += vertices;
}

void frameSwapped() {
    const double now = readClock();
    const double time = now - lastSwap;
    lastSwap = now;
    const int64_t vertices = runVertices;
    runVertices = 0;
    if (vertices == 0) {
        return; // nothing to choose in this frame
    }
    if (!trying) {
        if (++held >= HeldFrames || !near(vertices, decided)) {
            startTrial(vertices);
        }
        return;
    }
    if (!near(vertices, decided)) {
        startTrial(vertices); // the frames changed under the trial
        return;
    }
    if (trialFrame % BlockFrames != 0) {
        times[staging][timeCount[staging]++] = time;
    }
    ++trialFrame;
    if (trialFrame < TrialBlocks * BlockFrames) {
        staging = (trialFrame / BlockFrames) % 2 == 1;
        return;
    }
    const double instanced = median(times[0], timeCount[0]);
    const double staged = median(times[1], timeCount[1]);
    staging = staged < instanced * (1.0 - 1.0 / 16);
    trying = false;
    held = 0;
}

void setGlLayerClock(double (*now)()) {
    readClock = now ? now : monotonicMs;
    resetChoice();
}

} // namespace gl11
