// This board's own distribution of the bins, computed rather than sampled:
// one ball from every drop position the generator can produce, each alone on
// an empty board, weighted by how often the generator produces it. Balls
// never meet, so a ball's bin depends only on its drop position, the frame
// times it sees from its release on and, for a ball that comes to stand
// exactly above a peg, its slot's parity (the ball pass nudges it right from
// an even slot, left from an odd one).
#pragma once

#include "board.h"
#include "generator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BoardShares {
    bool available = false;
    std::string unavailable;     // why not, one line, when not available
    double share[BinCount] = {}; // of the balls counted in the bins
    double mean = 0.0;           // bin index
    double sd = 0.0;
    double lostShare = 0.0;     // of the balls released: past the outer edges or on an edge
    double branchedShare = 0.0; // of the balls released: the bin depends on the slot's parity
    double evenSlotShare = 0.0; // releases into an even slot, sampled
    double shareError = 0.0;    // standard error of each share from that sample
    int phases = 0;             // points of the frame-time list releases start at
    int positions = 0;          // drop positions followed at each of them
    bool interrupted = false;   // keepGoing() stopped the computation
    bool tooManyPhases = false; // not available exactly: releases start at too many list entries
    // Sampled (sampledBoardShares) rather than exact, and each share's
    // standard error: from the passes and the slot's sampling when sampled,
    // the slot's sampling alone (shareError) when exact.
    bool sampled = false;
    int passes = 0;          // passes over all drop positions
    uint32_t sampleSeed = 0; // the sample's seed
    double binError[BinCount] = {};
};

// The distribution for frame times used in turn from the first, as a run
// uses them, the drop positions followed on `jobs` threads (the same result
// for any number). This thread's tables are used for the computation and
// left as they were. Not available when no ball could ever fall, when the
// releases start at more points of the list than are followed (`MaxPhases`),
// or when keepGoing() (asked between pieces of the work) says to stop.
BoardShares boardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                        unsigned jobs = 1, const std::function<bool()>& keepGoing = nullptr);

// A sampled distribution, for any frame-time list: in each of `passes`
// passes every drop position is followed once, weighted as the generator
// gives it, released at an entry of the list drawn (from `seed`) among those
// the releases of a long run fall on, each equally often, as each occurs
// once per repeat. The same result for a list, a seed and a number of
// passes on every build and any number of `jobs`; each share's standard
// error from the spread of the passes. Where both apply, it agrees with
// boardShares within its errors.
struct SampleSettings {
    uint32_t seed = 1;
    int passes = 8; // 2 at least
};
BoardShares sampledBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                               const SampleSettings& settings = {}, unsigned jobs = 1,
                               const std::function<bool()>& keepGoing = nullptr);

// boardShares where it is available, else sampledBoardShares with the
// default settings when the list has too many entries to follow each.
BoardShares anyBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                           unsigned jobs = 1, const std::function<bool()>& keepGoing = nullptr);

// The same, computed once per process for each frame-time list and generator
// and then remembered (a complete result only: an interrupted one is not
// kept).
BoardShares cachedBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                              unsigned jobs, const std::function<bool()>& keepGoing = nullptr);

constexpr int MaxBoardPhases = 8;

// Where a ball from each drop position ends when it is released at entry
// `phase` of the frame-time list (0 for a single frame time): bin[0] from an
// even slot, bin[1] from an odd one; 0 to 6 a bin, -1 past the outer edges,
// -2 still in flight after ten minutes of frame time. Position x * 100 + y
// for the draws x % 200 and y % 100. The tables are left as they were.
struct DropOutcome {
    int8_t bin[2];
};
constexpr int DropPositions = 200 * 100;
std::vector<DropOutcome> dropOutcomes(const std::vector<uint32_t>& frameTimes, size_t phase,
                                      unsigned jobs = 1);
