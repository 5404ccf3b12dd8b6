// Command line of the headless runner.
#pragma once

#include "generator.h"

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
    Generator generator = Generator::Common;
    enum class Format { Text, Csv, Json, Jsonl } format = Format::Text;
    std::string output;     // --output: the report goes to this file
    std::string frameFile;  // --frame-ms-file: frame times read from here ("-": stdin)
    uint32_t runs = 1;      // --runs: boards from seeds seed, seed + 1, ...
    bool runsGiven = false; // reports then carry the summary across runs
    uint32_t every = 0;     // --every: cumulative counts after every this many balls
    std::string ballsOut;   // --balls-out: one CSV row per ball released
    std::string svg;        // --svg: the histogram as a picture
    // --jobs: boards run side by side; 0: one per core.
    unsigned jobs = 0;
    // --merge: the JSON-lines files of a study's parts, to be joined.
    std::vector<std::string> merge;
    bool boardOnly = false; // --board-only: this board's own distribution, no run
    uint32_t rangeLast = 0; // --frame-ms A:B[:STEP] (--board-only): frameTimes is {A}
    uint32_t rangeStep = 0; // 0: no range
    bool power = false;     // --power: the balls a test needs, no run
    std::vector<std::vector<uint32_t>> against; // --against: the lists --power compares with
};

// Fills `options` from the arguments; on a mistake returns false with a
// one-line description in `error`.
bool parseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error);

// Reads the frame times of --frame-ms-file; on a mistake returns false with
// a one-line description naming the file and the line.
bool loadFrameTimes(RunOptions& options, std::string& error);

const char* usageText();

// Frames a --balls run may take before it gives up.
uint64_t frameLimit(const RunOptions& options);
