// The calendar time and the frame's glClear and glFlush as the scene sees them:
// every call made by the code linked into the test binary passes through here
// (linked with --wrap), so tests can fix the time and read the calls back.
#pragma once

#include <windows.h>

#include <GL/gl.h>

#include <ctime>
#include <vector>

struct GlCall {
    enum Kind { Clear, End, Flush } kind;
    GLbitfield mask; // glClear's
};

// The calls since the last clearGlCalls, in order.
extern std::vector<GlCall> glCalls;
void clearGlCalls();

// time() returns this from now on; a negative value gives the real clock again.
void fixTime(std::time_t now);
// How many time() calls were made since the last fixTime.
int timeCalls();
