// Command line of the headless runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    bool help = false;
    bool version = false;
    bool seedGiven = false;
    uint32_t seed = 0;
    std::vector<uint32_t> frameTimes{16}; // milliseconds, used in turn
    bool countFrames = false;             // --frames: a fixed number of frames
    uint64_t frames = 0;
    uint32_t balls = 1000;  // --balls: run until this many are counted
    uint64_t maxFrames = 0; // 0: the default limit for --balls
    bool dump = false;
};

// Fills `options` from the arguments; on a mistake returns false with a
// one-line description in `error`.
bool parseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error);

const char* usageText();

// Frames a --balls run may take before it gives up.
uint64_t frameLimit(const RunOptions& options);
