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
};

// The distribution for frame times used in turn from the first, as a run
// uses them, the drop positions followed on `jobs` threads (the same result
// for any number). This thread's tables are used for the computation and
// left as they were. Not available when no ball could ever fall, when the
// releases start at more points of the list than are followed (`MaxPhases`),
// or when keepGoing() (asked between pieces of the work) says to stop.
BoardShares boardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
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
