#include "recorder.h"

#include "ballpass.h"

namespace {
// Each thread's own, as the simulation's state is.
thread_local std::vector<DrawCall> calls;
} // namespace

void drawBall(const Ball& ball) {
    calls.push_back({static_cast<int>(&ball - balls), ball});
}

const std::vector<DrawCall>& drawCalls() {
    return calls;
}

void clearDrawCalls() {
    calls.clear();
}
