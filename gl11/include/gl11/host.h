// The layer's interface for the context code that hosts it (the web backend's
// wgl*, the native tests) and for tools over it. One context at a time: the
// GL 1.1 state lives in the layer, the GPU objects in the current context.
#pragma once

#include <GL/gl.h>

#include <stdint.h>

namespace gl11 {

// After the call table (gl11/gpu.h) is filled and a GLES 2 / WebGL context is
// current: every GL 1.1 state back to its default (as a new context has it),
// the shaders and buffers made. False on failure; glLayerFailure says why.
bool startGlLayer();
// Releases the GPU objects; the context must still be current.
void stopGlLayer();
// Why the last startGlLayer failed (empty after a success).
const char* glLayerFailure();
// Raised by every startGlLayer: GPU objects a tool made before belong to a
// context that is gone.
uint32_t glLayerGeneration();

// Draws whatever is batched but not yet drawn (a buffer swap needs it; glFlush
// and glFinish do it too).
void flushGlLayer();

// What went to the GPU since the previous call (a frame, when called at each
// swap): bytes uploaded into vertex and index buffers and as uniforms, draws,
// and the vertices drawn (a kept shape's instance counts its mesh's).
struct GlLayerStats {
    uint64_t vertexBytes;
    uint64_t indexBytes;
    uint64_t uniformBytes;
    uint32_t draws;
    uint32_t vertices;
};
GlLayerStats takeGlLayerStats();

// For a tool that issues the layer's GPU calls again (the benchmark's floor):
// the frame's index buffer and the layer's copy of its contents, and a way to
// make the layer set its program, uniforms, buffers and fixed state again at
// its next draw (after the tool made calls of its own).
GLuint glLayerIndexBuffer();
// A run of copies of one kept shape is drawn as instances from this many
// vertices (copies times the shape's), staged below it: an instanced draw
// costs more of its own than staging a few vertices. Measured in the page
// benchmark (bench/page/bench.mjs --instanced-run, headless Chromium's
// software WebGL): runs of 648 (the 36 pegs) and 1,936 vertices drew faster
// staged, runs of 2,904 and more as fast or faster instanced.
constexpr int DefaultInstancedRunVertices = 2400;
// Runs of copies of one kept shape (translated only) are drawn as instances
// from this many vertices in the run, staged below it; 0 instances every run,
// a huge number stages every run. Kept across startGlLayer; for tests and
// benchmarks. -1, the default: DefaultInstancedRunVertices, and the layer's
// own choice, from the times of its frames (between flushGlLayer calls), of
// whether such runs draw faster instanced or staged (a number fixes it).
void setGlLayerInstancedRun(int vertices);
int glLayerInstancedRun();
// The clock (milliseconds) the layer times its frames by; NULL: its own
// monotonic clock. The choice starts over. For tests.
void setGlLayerClock(double (*now)());
const uint16_t* glLayerIndexShadow();
void forgetGlLayerGpuState();

} // namespace gl11
