/*
 * Fills, copies and stores the simulation's global state: the balls, the bin counters, the
 * captured total and the emission clock. A pool is either laid out afresh or read from a text file
 * into a snapshot, which reaches the simulation only when it is restored. Saving and loading work
 * on the snapshot alone and must agree on the order of the fields.
 */
#include "pool.h"

#include "scenario.h"

#include <cstdio>
#include <cstring>

namespace {

const char Header[] = "pegdrop-pool 1";

// Copies the bytes instead of converting the number, so 1.0f gives 3f800000 and no digits are lost
// to rounding.
unsigned bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(unsigned bits) {
    const uint32_t exact = bits;
    float value;
    std::memcpy(&value, &exact, sizeof value);
    return value;
}

} // namespace

void spreadBalls(int count) {
    resetBalls();
    // Bars standing as after a while of the program: binomial shares, 64 balls.
    const int32_t counts[BinCount] = {1, 6, 15, 20, 15, 6, 1};
    std::memcpy(binCounts, counts, sizeof binCounts);
    // Must equal the sum of the counts above: 1+6+15+20+15+6+1 = 64.
    capturedTotal = 64;
    emitClock = 0.0f;
    putBallsInFlight(count);
}

void takeSnapshot(SimSnapshot& snapshot) {
    std::memcpy(snapshot.balls, balls, sizeof balls);
    std::memcpy(snapshot.binCounts, binCounts, sizeof binCounts);
    snapshot.capturedTotal = capturedTotal;
    snapshot.emitClock = emitClock;
}

void restoreSnapshot(const SimSnapshot& snapshot) {
    std::memcpy(balls, snapshot.balls, sizeof balls);
    std::memcpy(binCounts, snapshot.binCounts, sizeof binCounts);
    capturedTotal = snapshot.capturedTotal;
    emitClock = snapshot.emitClock;
}

int snapshotBallsInFlight(const SimSnapshot& snapshot) {
    int count = 0;
    for (const Ball& ball : snapshot.balls) {
        // The comparison adds 1 or 0; a slot counts only when active is exactly 1.
        count += ball.active == 1;
    }
    return count;
}

bool saveSnapshot(const SimSnapshot& snapshot, const char* path) {
    FILE* file = std::fopen(path, "w");
    if (!file) {
        return false;
    }
    std::fprintf(file, "%s\n%d %08x", Header, static_cast<int>(snapshot.capturedTotal),
                 bitsOf(snapshot.emitClock));
    for (int32_t count : snapshot.binCounts) {
        std::fprintf(file, " %d", static_cast<int>(count));
    }
    std::fprintf(file, "\n");
    for (const Ball& ball : snapshot.balls) {
        std::fprintf(file, "%d %08x %08x %08x %08x %08x %08x %08x\n", ball.active, bitsOf(ball.x),
                     bitsOf(ball.y), bitsOf(ball.z), bitsOf(ball.vx), bitsOf(ball.vy),
                     bitsOf(ball.vz), bitsOf(ball.radius));
    }
    // Closing writes out what is still buffered, so a failure there also means the file was not
    // saved.
    return std::fclose(file) == 0;
}

bool loadSnapshot(SimSnapshot& snapshot, const char* path) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        return false;
    }
    // 14 characters and a zero: %14c reads the space inside the header too but adds no terminator,
    // so the zeroed last byte ends the string for strcmp.
    char header[sizeof Header] = {};
    int total = 0;
    unsigned clock = 0;
    bool good = std::fscanf(file, "%14c %d %x", header, &total, &clock) == 3 &&
                std::strcmp(header, Header) == 0;
    snapshot.capturedTotal = total;
    snapshot.emitClock = floatOf(clock);
    for (int32_t& count : snapshot.binCounts) {
        int value = 0;
        // After the first failure nothing more is read and the remaining counts and balls become
        // zero, so the snapshot is overwritten even when the result is false.
        good = good && std::fscanf(file, "%d", &value) == 1;
        count = value;
    }
    for (Ball& ball : snapshot.balls) {
        int active = 0;
        unsigned bits[7] = {};
        good = good && std::fscanf(file, "%d %x %x %x %x %x %x %x", &active, &bits[0], &bits[1],
                                   &bits[2], &bits[3], &bits[4], &bits[5], &bits[6]) == 8;
        // Any value but 1 loads as a free slot.
        ball.active = active == 1 ? 1 : 0;
        ball.x = floatOf(bits[0]);
        ball.y = floatOf(bits[1]);
        ball.z = floatOf(bits[2]);
        ball.vx = floatOf(bits[3]);
        ball.vy = floatOf(bits[4]);
        ball.vz = floatOf(bits[5]);
        ball.radius = floatOf(bits[6]);
    }
    std::fclose(file);
    return good;
}
