// Frames the page did not hold up: a gap between two animation frames longer
// than FreezeMs, while the program had asked for its next frame at once, is a
// main thread that froze (a long task, a debugger, a laptop lid). The program
// is told it was hidden and shown again, so it restarts its clock as after a
// minimise instead of taking the gap as one frame. No DOM here.
export const FreezeMs = 250;

// lastFrameAt: the previous frame's time (0 before the first); askedAt: when
// the program asked for this one; at: when it came.
export function frozeBetween(lastFrameAt, askedAt, at) {
  return lastFrameAt > 0 && askedAt - lastFrameAt < FreezeMs && at - lastFrameAt > FreezeMs;
}

// Whether the browser gives this page WebGL at all (on a canvas of its own,
// not the program's).
export function hasWebGL(doc) {
  try {
    const canvas = doc.createElement("canvas");
    return !!(canvas.getContext("webgl") || canvas.getContext("experimental-webgl"));
  } catch (e) {
    return false;
  }
}
