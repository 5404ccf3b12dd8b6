// The page benchmark's floor over the GL layer (gl11): one frame's WebGL calls
// recorded, then issued again straight to WebGL, the same clears, uniforms,
// uploads and draws with no GL 1.1 state, batching or lighting behind them.
//
//     captureGlFrame();       // right after a swap: the next frame is recorded
//     ... the program's frame, its flushGlLayer ...
//     endGlFrameCapture();    // at the swap: the recording ends
//     if (glFrameCaptured()) replayGlFrame();   // per floor frame
//     dropGlFrame();          // frees the recording, before stopGlLayer
//
// A frame drawn all staged (no instanced draw) is also kept as its single
// batch: the same triangles, each run of draws under one state (program,
// uniforms, fixed state) one upload and one draw, without indices; the
// fewest calls that draw the frame (replaySingleBatchFrame).
//
// The recording is made once (a store of about 9 MB, allocated at the first
// capture); a replay allocates nothing. Both need the layer started in the
// current context; a capture from a context since replaced is dropped.
#pragma once

#include "gl11/host.h"

void captureGlFrame();
void endGlFrameCapture();
bool glFrameCaptured();
// What the replay uploaded and drew (as the layer counts its own frames).
gl11::GlLayerStats replayGlFrame();
// The captured frame as its single batch; nothing (no draws) when the frame
// had instanced draws or none was captured.
bool singleBatchCaptured();
gl11::GlLayerStats replaySingleBatchFrame();
void dropGlFrame();
