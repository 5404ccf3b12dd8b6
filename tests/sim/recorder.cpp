#include "recorder.h"

#include "ballpass.h"

namespace {
std::vector<DrawCall> calls;
}

void drawBall(const Ball& ball) {
    calls.push_back({static_cast<int>(&ball - balls), ball});
}

const std::vector<DrawCall>& drawCalls() {
    return calls;
}

void clearDrawCalls() {
    calls.clear();
}
