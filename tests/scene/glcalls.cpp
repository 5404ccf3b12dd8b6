#include "glcalls.h"

std::vector<GlCall> glCalls;

namespace {

std::time_t fixedTime = -1;
int timeCallCount = 0;

} // namespace

void clearGlCalls() {
    glCalls.clear();
}

void fixTime(std::time_t now) {
    fixedTime = now;
    timeCallCount = 0;
}

int timeCalls() {
    return timeCallCount;
}

extern "C" {

std::time_t __real_time(std::time_t* out);
void __real_glClear(GLbitfield mask);
void __real_glEnd();
void __real_glFlush();

std::time_t __wrap_time(std::time_t* out) {
    ++timeCallCount;
    if (fixedTime < 0) {
        return __real_time(out);
    }
    if (out) {
        *out = fixedTime;
    }
    return fixedTime;
}

void __wrap_glClear(GLbitfield mask) {
    glCalls.push_back({GlCall::Clear, mask});
    __real_glClear(mask);
}

void __wrap_glEnd() {
    glCalls.push_back({GlCall::End, 0});
    __real_glEnd();
}

void __wrap_glFlush() {
    glCalls.push_back({GlCall::Flush, 0});
    __real_glFlush();
}
}
