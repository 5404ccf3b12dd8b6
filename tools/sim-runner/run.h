// One board of a run: seeded, driven frame by frame as the program's frames
// drive it, and what it counted.
#pragma once

#include "board.h"
#include "options.h"

#include <cstdint>
#include <string>
#include <vector>

class BallRecords;
class ProgressLine;

struct SeriesPoint {
    int64_t balls; // counted when the point was taken (the first frame at or past a mark)
    int64_t counts[BinCount];
};

struct BoardRun {
    int number = 1; // 1 to --runs
    uint32_t seed = 0;
    uint64_t frames = 0;
    double frameSeconds = 0.0; // frameSecondsOf(the frame times, frames)
    int64_t counts[BinCount] = {};
    int64_t total = 0;
    int64_t released = 0; // balls released; those neither counted nor in flight left past the edges
    int64_t inFlight = 0;
    float emitClock = 0.0f;
    bool stoppedAtLimit = false;
    bool interrupted = false;        // ended early by an interrupt, at the end of a frame
    std::vector<SeriesPoint> series; // --every
    std::string dump;                // --dump: every slot after the last frame
    std::string notice;              // for standard error, when the run is reported

    int64_t lost() const { return released - total - inFlight; }
};

// The seconds of frame time in `frames` frames of `times` used in turn: the
// milliseconds added up in integers, then divided once, so that 14485 frames
// of 16 ms give 231.76 (a sum of 0.016 s steps drifts to 231.75999999995858).
double frameSecondsOf(const std::vector<uint32_t>& times, uint64_t frames);

// Runs one board from `seed`; `records` (may be null) sees the pool between
// frames and changes nothing in it.
BoardRun runBoard(const RunOptions& options, int number, uint32_t seed, BallRecords* records,
                  ProgressLine& progress);
