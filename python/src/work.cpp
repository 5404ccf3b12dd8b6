#include "work.h"

#include "interrupt.h"

namespace {

thread_local const std::atomic<bool>* watched = nullptr;
std::atomic<int> running{0};
std::atomic<int> peak{0};

int stopAsStatus() {
    return stopAsked() ? 130 : 0;
}

} // namespace

void watchStop(const std::atomic<bool>* stop) {
    watched = stop;
}

bool stopAsked() {
    return watched != nullptr && watched->load(std::memory_order_relaxed);
}

const std::atomic<bool>* watchedStop() {
    return watched;
}

void useStopAsInterrupt() {
    setInterruptSource(stopAsStatus);
}

void resetOverlap() {
    peak.store(running.load());
}

int peakOverlap() {
    return peak.load();
}

void workStarted() {
    const int now = running.fetch_add(1) + 1;
    int before = peak.load();
    while (now > before && !peak.compare_exchange_weak(before, now)) {
    }
}

void workEnded() {
    running.fetch_sub(1);
}
