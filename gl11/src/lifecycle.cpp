// The layer's life in a context, as its host sees it (gl11/host.h): started
// with default state and new GPU objects, flushed at each swap, stopped before
// the context goes; and what it sent to the GPU, kept here and taken by the
// host.
#include "internal.h"

#include <string.h>

namespace gl11 {

GlLayerStats layerStats;

namespace {

char failure[256];
uint32_t generation;

} // namespace

bool startGlLayer() {
    failure[0] = '\0';
    ++generation;
    resetState();
    resetBatcher();
    resetChoice();
    layerStats = GlLayerStats();
    if (!makeGpuObjects(failure, sizeof failure)) {
        return false;
    }
    gles.getIntegerv(GL_VIEWPORT, glState.viewport);
    return true;
}

void stopGlLayer() {
    releaseGpuObjects();
    resetBatcher();
}

const char* glLayerFailure() {
    return failure;
}

uint32_t glLayerGeneration() {
    return generation;
}

void flushGlLayer() {
    drawPending();
    frameSwapped();
}

GlLayerStats takeGlLayerStats() {
    const GlLayerStats taken = layerStats;
    layerStats = GlLayerStats();
    return taken;
}

} // namespace gl11
