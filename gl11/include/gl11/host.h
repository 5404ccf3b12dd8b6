// The layer's own interface, for the context code that hosts it (the web
// backend's wgl*, the native tests) and the benchmark. One context at a time:
// the GL 1.1 state lives here, the GPU objects in the current context.
#pragma once

#include <stdint.h>

// After the backend table (gles.h) is filled and a GLES 2 / WebGL context is
// current: every GL 1.1 state back to its default (as a new context has it),
// the shaders and buffers made. False on failure; glLayerFailure says why.
bool startGlLayer();
// Releases the GPU objects; the context must still be current.
void stopGlLayer();
// Why the last startGlLayer failed (empty after a success).
const char* glLayerFailure();

// Draws whatever is batched but not yet drawn (a buffer swap needs it; glFlush
// and glFinish do it too).
void flushGlLayer();

// What went to the GPU since the previous call (a frame, when called at each
// swap): bytes uploaded into vertex and index buffers and as uniforms, draws.
struct GlLayerStats {
    uint64_t vertexBytes;
    uint64_t indexBytes;
    uint64_t uniformBytes;
    uint32_t draws;
    uint32_t vertices;
};
GlLayerStats takeGlLayerStats();

// The benchmark's floor. captureGlFrame records every WebGL call the layer
// makes from now until the next flushGlLayer (a frame: clear to swap), with
// copies of the data it uploads, into a store sized at the first capture.
// replayGlFrame issues the recorded calls again, straight to WebGL: the same
// clears, uniforms, uploads and draws with no GL 1.1 state, batching or
// lighting set-up behind them. Both need the layer started in this context.
void captureGlFrame();
bool glFrameCaptured();
void replayGlFrame();
void dropGlFrame(); // frees the store
