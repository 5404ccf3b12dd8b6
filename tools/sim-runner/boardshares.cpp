#include "boardshares.h"

#include "ballpass.h"
#include "drawsource.h"
#include "emit.h"
#include "frametime.h"
#include "jobs.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr int XPositions = 200; // placeAtDrop: x from draw % 200, then y from draw % 100
constexpr int YPositions = 100;
constexpr int PositionCount = XPositions * YPositions;
// The positions are followed in pieces of this many, each on a board of its
// own (a worker's): a ball's flight depends on its position and slot parity
// only, so the pieces give the same flights however they are spread.
constexpr int PiecePositions = 1000;
constexpr int Pieces = (PositionCount + PiecePositions - 1) / PiecePositions;
// A flight still going after this much frame time (or this many frames, for
// lists of mostly zeros) is given up; none comes near it on this board.
constexpr double MaxFlightMillis = 600000.0;
constexpr uint64_t MaxFlightFrames = 2000000;
constexpr uint64_t MaxFramesToRelease = 10000000;
// Lists whose frames average under a quarter of a millisecond (mostly 0)
// are not followed: at 1 ms a flight already takes a thousand frames.
constexpr double MaxFramesPerMilli = 4.0;
// The slot parity is sampled from this many releases in this many batches.
constexpr int SampleBatches = 32;
constexpr int SampleBatchSize = 16384;

constexpr int8_t Lost = -1;  // captured outside every bin
constexpr int8_t Never = -2; // still in flight when given up
constexpr int8_t Unfollowed = -3;

struct Flight {
    int8_t bin;
    int64_t frames; // ball passes from the release frame's to the capturing one's
};

// This thread's tables as a run left them, put back after the computation
// (a worker's are zero when it starts and need nothing put back, but the
// pieces may also run on the calling thread).
struct SavedSimulation {
    Peg pegs[PegCapacity];
    int32_t pegCount;
    Ball balls[BallCapacity];
    int32_t binCounts[BinCount];
    int32_t capturedTotal;
    float frameMillis;
    float emitClock;
    DrawSource placementDraw;

    SavedSimulation() {
        std::memcpy(this->pegs, ::pegs, sizeof this->pegs);
        std::memcpy(this->balls, ::balls, sizeof this->balls);
        std::memcpy(this->binCounts, ::binCounts, sizeof this->binCounts);
        this->pegCount = ::pegCount;
        this->capturedTotal = ::capturedTotal;
        this->frameMillis = ::frameMillis;
        this->emitClock = ::emitClock;
        this->placementDraw = ::placementDraw;
    }
    ~SavedSimulation() {
        std::memcpy(::pegs, this->pegs, sizeof this->pegs);
        std::memcpy(::balls, this->balls, sizeof this->balls);
        std::memcpy(::binCounts, this->binCounts, sizeof this->binCounts);
        ::pegCount = this->pegCount;
        ::capturedTotal = this->capturedTotal;
        ::frameMillis = this->frameMillis;
        ::emitClock = this->emitClock;
        ::placementDraw = this->placementDraw;
    }
};

// The two draws placeAtDrop takes, x first, handed to it one by one; each
// thread's own, as placementDraw is.
thread_local int queued[2];
thread_local int queuedNext = 0;
int queuedDraw() {
    const int draw = queued[queuedNext];
    queuedNext ^= 1;
    return draw;
}

void placeAt(Ball& ball, int position) {
    queued[0] = position / YPositions;
    queued[1] = position % YPositions;
    queuedNext = 0;
    placeAtDrop(ball);
}

// The bin captureIfBelow counts a ball at x in.
int8_t binAt(float x) {
    for (int k = 0; k < BinCount; ++k) {
        if (binEdge(k) < x && x < binEdge(k + 1)) {
            return int8_t(k);
        }
    }
    return Lost;
}

// Whether a ball meets at most one peg in a ball pass: when no two pegs'
// reach boxes (the pass's prefilter) can hold the same ball centre, with a
// margin for rounding, the pass resolves one contact at most, with the x the
// ball had before the pass; after it the ball stands at the contact's reach,
// inside no other box.
bool onePegAtATime(float ballRadius) {
    for (int i = 0; i < pegCount; ++i) {
        for (int j = i + 1; j < pegCount; ++j) {
            const double both = 2.0 * ballRadius + pegs[i].radius + pegs[j].radius + 0.01;
            if (std::fabs(double(pegs[i].x) - pegs[j].x) < both &&
                std::fabs(double(pegs[i].y) - pegs[j].y) < both) {
                return false;
            }
        }
    }
    return true;
}

// Whether the slot's parity can matter in the coming pass: the pass nudges a
// ball only at a contact where its centre is exactly above or below the
// peg's. `pegX` holds the pegs' x, sorted, without repeats.
bool mayBeNudged(const Ball& ball, const std::vector<float>& pegX) {
    return std::binary_search(pegX.begin(), pegX.end(), ball.x);
}

// The positions first .. last - 1 followed from list index `phase`: a slot whose ball is
// captured takes the next position at the next frame at that index of the
// list again, so that every ball sees the frames a ball released there sees.
// A ball's parity only matters through a nudge: a ball that could never have
// been nudged gives both parities' result at once; one that could is
// followed again in a slot of the other parity. Results go to
// out[2 * (position - first) + parity].
void followAll(const std::vector<uint32_t>& times, size_t phase, int first, int last, Flight* out) {
    placeAt(balls[0], 0);
    const bool oneAtATime = onePegAtATime(balls[0].radius);
    std::vector<float> pegX;
    for (int i = 0; i < pegCount; ++i) {
        pegX.push_back(pegs[i].x);
    }
    std::sort(pegX.begin(), pegX.end());
    pegX.erase(std::unique(pegX.begin(), pegX.end()), pegX.end());
    const size_t length = times.size();
    // Positions still to follow: in a slot of either parity, then those
    // wanting an even or an odd one.
    std::vector<int> either, wanting[2];
    for (int p = last - 1; p >= first; --p) {
        (oneAtATime ? either : wanting[0]).push_back(p);
        if (!oneAtATime) {
            wanting[1].push_back(p);
        }
    }
    int position[BallCapacity];
    bool nudgeable[BallCapacity];
    int64_t start[BallCapacity] = {};
    double startMillis[BallCapacity] = {};
    int flying = 0;
    for (int s = 0; s < BallCapacity; ++s) {
        position[s] = -1;
        placeAt(balls[s], 0); // a free slot rests out of reach
        balls[s].active = 0;
    }
    double elapsed = 0.0;
    for (int64_t frame = 0;; ++frame) {
        const size_t at = size_t((phase + uint64_t(frame)) % length);
        for (int s = 0; at == phase && s < BallCapacity; ++s) {
            std::vector<int>& queue = wanting[s % 2].empty() ? either : wanting[s % 2];
            if (position[s] >= 0 || queue.empty()) {
                continue;
            }
            position[s] = queue.back();
            queue.pop_back();
            nudgeable[s] = !oneAtATime;
            start[s] = frame;
            startMillis[s] = elapsed;
            placeAt(balls[s], position[s]);
            balls[s].active = 1;
            ++flying;
        }
        if (flying == 0 && either.empty() && wanting[0].empty() && wanting[1].empty()) {
            return;
        }
        for (int s = 0; oneAtATime && s < BallCapacity; ++s) {
            nudgeable[s] = nudgeable[s] || (position[s] >= 0 && mayBeNudged(balls[s], pegX));
        }
        frameMillis = toFrameMillis(times[at]);
        stepBalls();
        elapsed += times[at];
        for (int s = 0; s < BallCapacity; ++s) {
            if (position[s] < 0) {
                continue;
            }
            // A flight still going here has lasted far longer than any on this board.
            const bool captured = balls[s].active == 0;
            if (!captured && elapsed - startMillis[s] < MaxFlightMillis &&
                uint64_t(frame - start[s]) < MaxFlightFrames) {
                continue;
            }
            const int p = position[s] - first, parity = s % 2;
            const Flight flight{captured ? binAt(balls[s].x) : Never, frame + 1 - start[s]};
            out[2 * p + parity] = flight;
            if (!nudgeable[s]) {
                out[2 * p + 1 - parity] = flight; // no nudge: the other parity's flight is this one
            } else if (oneAtATime && out[2 * p + 1 - parity].bin == Unfollowed) {
                wanting[1 - parity].push_back(position[s]);
            }
            balls[s].active = 0;
            position[s] = -1;
            --flying;
        }
    }
}

// A drop position to follow from an entry of the frame-time list.
struct FollowItem {
    int position;
    uint32_t entry;
};

// followAll for items of their own entries each: a slot whose ball is
// captured takes the next item waiting for the entry the list is at, so that
// the pool stays full however many entries there are. Results go to
// out[2 * item + parity].
void followItems(const std::vector<uint32_t>& times, const FollowItem* items, size_t count,
                 Flight* out) {
    placeAt(balls[0], 0);
    const bool oneAtATime = onePegAtATime(balls[0].radius);
    std::vector<float> pegX;
    for (int i = 0; i < pegCount; ++i) {
        pegX.push_back(pegs[i].x);
    }
    std::sort(pegX.begin(), pegX.end());
    pegX.erase(std::unique(pegX.begin(), pegX.end()), pegX.end());
    const size_t length = times.size();
    // Items still to follow at each entry: in a slot of either parity, then
    // those wanting an even or an odd one.
    std::vector<std::vector<int>> either(length), wanting[2];
    wanting[0].resize(length);
    wanting[1].resize(length);
    size_t waiting = 0;
    for (size_t i = count; i-- > 0;) {
        const size_t e = items[i].entry;
        (oneAtATime ? either[e] : wanting[0][e]).push_back(int(i));
        ++waiting;
        if (!oneAtATime) {
            wanting[1][e].push_back(int(i));
            ++waiting;
        }
    }
    int item[BallCapacity];
    bool nudgeable[BallCapacity];
    int64_t start[BallCapacity] = {};
    double startMillis[BallCapacity] = {};
    int flying = 0;
    for (int s = 0; s < BallCapacity; ++s) {
        item[s] = -1;
        placeAt(balls[s], 0);
        balls[s].active = 0;
    }
    double elapsed = 0.0;
    for (int64_t frame = 0;; ++frame) {
        const size_t at = size_t(uint64_t(frame) % length);
        const bool due = !either[at].empty() || !wanting[0][at].empty() || !wanting[1][at].empty();
        for (int s = 0; due && s < BallCapacity; ++s) {
            std::vector<int>& queue = wanting[s % 2][at].empty() ? either[at] : wanting[s % 2][at];
            if (item[s] >= 0 || queue.empty()) {
                continue;
            }
            item[s] = queue.back();
            queue.pop_back();
            --waiting;
            nudgeable[s] = !oneAtATime;
            start[s] = frame;
            startMillis[s] = elapsed;
            placeAt(balls[s], items[item[s]].position);
            balls[s].active = 1;
            ++flying;
        }
        if (flying == 0 && waiting == 0) {
            return;
        }
        for (int s = 0; oneAtATime && s < BallCapacity; ++s) {
            nudgeable[s] = nudgeable[s] || (item[s] >= 0 && mayBeNudged(balls[s], pegX));
        }
        frameMillis = toFrameMillis(times[at]);
        stepBalls();
        elapsed += times[at];
        for (int s = 0; s < BallCapacity; ++s) {
            if (item[s] < 0) {
                continue;
            }
            const bool captured = balls[s].active == 0;
            if (!captured && elapsed - startMillis[s] < MaxFlightMillis &&
                uint64_t(frame - start[s]) < MaxFlightFrames) {
                continue;
            }
            const int i = item[s], parity = s % 2;
            const Flight flight{captured ? binAt(balls[s].x) : Never, frame + 1 - start[s]};
            out[2 * i + parity] = flight;
            if (!nudgeable[s]) {
                out[2 * i + 1 - parity] = flight;
            } else if (oneAtATime && out[2 * i + 1 - parity].bin == Unfollowed) {
                wanting[1 - parity][items[i].entry].push_back(i);
                ++waiting;
            }
            balls[s].active = 0;
            item[s] = -1;
            --flying;
        }
    }
}

// The releases of a long run repeat: after each the clock is 0 and the list
// goes on from the next entry, so the entry a release falls on fixes the
// next one. Found with the real emission on a pool whose only free slot is
// slot 0, from the state a run starts in (the clock at 0, the list's first
// entry next). `cycle` gets the entries the repeating releases fall on, in
// order, `gaps` the frames from each to the next.
bool releaseCycle(const std::vector<uint32_t>& times, size_t maxPhases, std::vector<size_t>& cycle,
                  std::vector<int64_t>& gaps, std::string& why, bool& tooMany) {
    for (Ball& ball : balls) {
        ball.active = 1;
    }
    balls[0].active = 0;
    emitClock = 0.0f;
    std::vector<size_t> phases;
    std::vector<int64_t> frames;
    std::vector<int> seenAt(times.size(), -1);
    int64_t lastRelease = -1;
    for (int64_t frame = 0;; ++frame) {
        if (uint64_t(frame - lastRelease) > MaxFramesToRelease) {
            why = "no ball is released within 10000000 frames of these frame times";
            return false;
        }
        const size_t phase = size_t(uint64_t(frame) % times.size());
        frameMillis = toFrameMillis(times[phase]);
        emitBall();
        if (balls[0].active == 0) {
            continue;
        }
        balls[0].active = 0;
        lastRelease = frame;
        if (seenAt[phase] >= 0) {
            const size_t start = size_t(seenAt[phase]);
            cycle.assign(phases.begin() + long(start), phases.end());
            frames.push_back(frame);
            for (size_t i = start; i + 1 < frames.size(); ++i) {
                gaps.push_back(frames[i + 1] - frames[i]);
            }
            return true;
        }
        if (phases.size() == maxPhases) {
            tooMany = true;
            why = "releases fall on more than " + std::to_string(MaxBoardPhases) +
                  " different entries of the frame-time list, too many to follow each";
            return false;
        }
        seenAt[phase] = int(phases.size());
        phases.push_back(phase);
        frames.push_back(frame);
    }
}

struct ParitySample {
    std::vector<double> even; // share of the releases at each cycle entry into an even slot
    std::vector<double> error;
};

// Which slot a release takes depends on which balls are still in flight:
// sampled by replaying releases at the cycle's frames into the lowest free
// slot, each ball from a drawn position staying as long as its flight. The
// draws are the common generator's from a fixed seed (for the C library's
// generator the positions' weights differ by less than 1e-6).
// `flightOf(k, position, parity)` is the flight of a ball from that drop
// position released at cycle entry k into a slot of that parity.
template <class FlightOf>
ParitySample sampleParity(const std::vector<size_t>& cycle, const std::vector<int64_t>& gaps,
                          const FlightOf& flightOf) {
    const size_t c = cycle.size();
    int64_t busyUntil[BallCapacity];
    for (int64_t& until : busyUntil) {
        until = -1;
    }
    uint32_t state = 1;
    auto draw = [&state]() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7fffu);
    };
    std::vector<double> batchEven(c * SampleBatches), batchAll(c * SampleBatches);
    int64_t frame = 0;
    for (int batch = 0; batch < SampleBatches; ++batch) {
        for (int i = 0; i < SampleBatchSize; ++i) {
            const size_t k = size_t(batch * SampleBatchSize + i) % c;
            const int x = draw() % XPositions;
            const int position = x * YPositions + draw() % YPositions;
            int slot = 0;
            while (slot < BallCapacity && busyUntil[slot] >= frame) {
                ++slot;
            }
            if (slot < BallCapacity) { // a full pool holds the release back: never on this board
                const Flight flight = flightOf(k, position, slot % 2);
                busyUntil[slot] = flight.bin == Never ? std::numeric_limits<int64_t>::max()
                                                      : frame + flight.frames - 1;
                batchEven[k * SampleBatches + size_t(batch)] += slot % 2 == 0;
                batchAll[k * SampleBatches + size_t(batch)] += 1.0;
            }
            frame += gaps[k];
        }
    }
    ParitySample sample{std::vector<double>(c), std::vector<double>(c)};
    for (size_t k = 0; k < c; ++k) {
        double sum = 0.0, squares = 0.0;
        for (size_t b = k * SampleBatches; b < (k + 1) * SampleBatches; ++b) {
            const double share = batchAll[b] > 0.0 ? batchEven[b] / batchAll[b] : 0.0;
            sum += share;
            squares += share * share;
        }
        const double n = SampleBatches;
        sample.even[k] = sum / n;
        const double variance = (squares - sum * sum / n) / (n - 1.0);
        sample.error[k] = std::sqrt(variance > 0.0 ? variance : 0.0) / std::sqrt(n);
    }
    return sample;
}

// How often the generator's draws 0 .. maxDraw give each remainder modulo m.
uint64_t drawsGiving(uint64_t remainder, uint64_t m, uint64_t maxDraw) {
    const uint64_t draws = maxDraw + 1;
    return draws / m + (remainder < draws % m ? 1 : 0);
}

// Whether a ball can fall at these frame times in a time worth following.
bool followable(const std::vector<uint32_t>& frameTimes, std::string& why) {
    uint64_t millis = 0;
    for (uint32_t ms : frameTimes) {
        millis += ms;
    }
    if (millis == 0) {
        why = "every frame time is 0: no ball could ever fall";
        return false;
    }
    // The work grows with the frames a flight of about a second takes.
    if (double(millis) * MaxFramesPerMilli < double(frameTimes.size())) {
        why = format("these frame times average %.3g ms, under %.3g: following every drop "
                     "position would take too long",
                     double(millis) / double(frameTimes.size()), 1.0 / MaxFramesPerMilli);
        return false;
    }
    return true;
}

} // namespace

namespace {

// The flights of the positions first .. last - 1 on this thread's board.
std::vector<Flight> followPiece(const std::vector<uint32_t>& times, size_t phase, int first,
                                int last) {
    const SavedSimulation saved;
    layoutPegs();
    placementDraw = queuedDraw;
    std::vector<Flight> flights(size_t(last - first) * 2, Flight{Unfollowed, 0});
    followAll(times, phase, first, last, flights.data());
    return flights;
}

// Every position's flights from each entry of `cycle`, the pieces on `jobs`
// threads, put together in the order of the positions; false when
// keepGoing() said to stop.
bool followCycle(const std::vector<uint32_t>& times, const std::vector<size_t>& cycle,
                 unsigned jobs, const std::function<bool()>& keepGoing,
                 std::vector<Flight>& flights) {
    flights.assign(cycle.size() * PositionCount * 2, Flight{Unfollowed, 0});
    return forEachInOrder<std::vector<Flight>>(
        uint64_t(cycle.size()) * Pieces, jobs,
        [&](uint64_t i) {
            const int first = int(i % Pieces) * PiecePositions;
            return followPiece(times, cycle[i / Pieces], first,
                               std::min(first + PiecePositions, PositionCount));
        },
        [&](uint64_t i, std::vector<Flight>&& piece) {
            const size_t at = (i / Pieces) * PositionCount * 2 + (i % Pieces) * PiecePositions * 2;
            std::copy(piece.begin(), piece.end(), flights.begin() + long(at));
            return !keepGoing || keepGoing();
        });
}

} // namespace

std::vector<DropOutcome> dropOutcomes(const std::vector<uint32_t>& frameTimes, size_t phase,
                                      unsigned jobs) {
    std::vector<Flight> flights;
    followCycle(frameTimes, {phase}, jobs, nullptr, flights);
    std::vector<DropOutcome> outcomes(PositionCount);
    for (int p = 0; p < PositionCount; ++p) {
        outcomes[size_t(p)] =
            DropOutcome{{flights[size_t(2 * p)].bin, flights[size_t(2 * p + 1)].bin}};
    }
    return outcomes;
}

BoardShares boardShares(const std::vector<uint32_t>& frameTimes, Generator generator, unsigned jobs,
                        const std::function<bool()>& keepGoing) {
    BoardShares result;
    if (!followable(frameTimes, result.unavailable)) {
        return result;
    }
    const SavedSimulation saved;
    layoutPegs();
    placementDraw = queuedDraw;
    std::vector<size_t> cycle;
    std::vector<int64_t> gaps;
    if (!releaseCycle(frameTimes, size_t(MaxBoardPhases), cycle, gaps, result.unavailable,
                      result.tooManyPhases)) {
        return result;
    }
    const size_t c = cycle.size();
    std::vector<Flight> flights;
    if (!followCycle(frameTimes, cycle, jobs, keepGoing, flights)) {
        result.unavailable = "the computation was interrupted";
        result.interrupted = true;
        return result;
    }
    const ParitySample parity =
        sampleParity(cycle, gaps, [&flights](size_t k, int position, int parity) {
            return flights[(k * PositionCount + size_t(position)) * 2 + size_t(parity)];
        });

    // The weight of each position, exactly: how often the draws give its x and y.
    const uint64_t maxDraw = generator == Generator::Common ? 32767u : uint64_t(RAND_MAX);
    uint64_t xWeight[XPositions], yWeight[YPositions];
    for (int a = 0; a < XPositions; ++a) {
        xWeight[a] = drawsGiving(uint64_t(a), XPositions, maxDraw);
    }
    for (int b = 0; b < YPositions; ++b) {
        yWeight[b] = drawsGiving(uint64_t(b), YPositions, maxDraw);
    }
    const double allWeight = double(maxDraw + 1) * double(maxDraw + 1);
    double released[BinCount + 2] = {}; // the bins, then lost, then never
    double branched = 0.0, error = 0.0, even = 0.0;
    for (size_t k = 0; k < c; ++k) {
        // Exact integer sums per outcome and parity, then one weighting each.
        uint64_t sums[2][BinCount + 2] = {};
        uint64_t split = 0;
        const Flight* at = &flights[k * PositionCount * 2];
        for (int p = 0; p < PositionCount; ++p) {
            const uint64_t w = xWeight[p / YPositions] * yWeight[p % YPositions];
            for (int parity = 0; parity < 2; ++parity) {
                const int8_t bin = at[2 * p + parity].bin;
                sums[parity][bin >= 0 ? bin : BinCount - 1 - bin] += w;
            }
            split += at[2 * p].bin != at[2 * p + 1].bin ? w : 0;
        }
        const double pe = parity.even[k];
        for (int o = 0; o < BinCount + 2; ++o) {
            released[o] +=
                (pe * double(sums[0][o]) + (1.0 - pe) * double(sums[1][o])) / allWeight / double(c);
        }
        branched += double(split) / allWeight / double(c);
        error += double(split) / allWeight / double(c) * parity.error[k];
        even += pe / double(c);
    }
    double counted = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        counted += released[k];
    }
    if (!(counted > 0.0)) {
        result.unavailable = "no ball of this board ends in a bin at these frame times";
        return result;
    }
    double sum = 0.0, squares = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        result.share[k] = released[k] / counted;
        sum += k * result.share[k];
        squares += double(k) * k * result.share[k];
    }
    result.available = true;
    result.mean = sum;
    const double variance = squares - sum * sum;
    result.sd = std::sqrt(variance > 0.0 ? variance : 0.0);
    result.lostShare = released[BinCount] + released[BinCount + 1];
    result.branchedShare = branched;
    result.evenSlotShare = even;
    result.shareError = error / counted;
    for (double& binError : result.binError) {
        binError = result.shareError;
    }
    result.phases = int(c);
    result.positions = PositionCount;
    return result;
}

BoardShares cachedBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                              unsigned jobs, const std::function<bool()>& keepGoing) {
    static std::mutex lock;
    static std::map<std::pair<std::vector<uint32_t>, Generator>, BoardShares> known;
    const std::lock_guard<std::mutex> held(lock);
    const auto key = std::make_pair(frameTimes, generator);
    const auto found = known.find(key);
    if (found != known.end()) {
        return found->second;
    }
    const BoardShares board = anyBoardShares(frameTimes, generator, jobs, keepGoing);
    return board.interrupted ? board : known.emplace(key, board).first->second;
}

namespace {

// A small generator of the sample's own (SplitMix64): integer arithmetic
// only, so one seed gives the same sample on every build.
struct SampleDraws {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n below 2^32; a bias under 2^-32).
    uint32_t below(uint64_t n) { return uint32_t(((next() >> 32) * n) >> 32); }
};

// Each drop position's weight, exactly: how often the draws give its x and y.
struct PositionWeights {
    uint64_t x[XPositions], y[YPositions];
    double all;
    explicit PositionWeights(Generator generator) {
        const uint64_t maxDraw = generator == Generator::Common ? 32767u : uint64_t(RAND_MAX);
        for (int a = 0; a < XPositions; ++a) {
            x[a] = drawsGiving(uint64_t(a), XPositions, maxDraw);
        }
        for (int b = 0; b < YPositions; ++b) {
            y[b] = drawsGiving(uint64_t(b), YPositions, maxDraw);
        }
        all = double(maxDraw + 1) * double(maxDraw + 1);
    }
    uint64_t of(int position) const { return x[position / YPositions] * y[position % YPositions]; }
};

// Pass `pass` of the sample: every drop position once, in an order drawn
// afresh, the cycle's entries dealt out along it from a drawn offset, so
// that each position's entry is uniform over the cycle and each entry gets
// a share of the positions as equal as can be.
void dealPass(uint32_t seed, int pass, size_t cycleLength, std::vector<int>& position,
              std::vector<uint32_t>& cycleIndex) {
    SampleDraws draws{(uint64_t(seed) << 32) ^ uint64_t(uint32_t(pass)) * 0x2545f4914f6cdd1du};
    position.resize(PositionCount);
    cycleIndex.resize(PositionCount);
    for (int p = 0; p < PositionCount; ++p) {
        position[size_t(p)] = p;
    }
    for (int i = PositionCount - 1; i > 0; --i) {
        std::swap(position[size_t(i)], position[draws.below(uint64_t(i) + 1)]);
    }
    const uint64_t offset = draws.below(cycleLength);
    for (int i = 0; i < PositionCount; ++i) {
        cycleIndex[size_t(i)] = uint32_t((uint64_t(i) * cycleLength + offset) / PositionCount);
    }
}

std::vector<Flight> followItemPiece(const std::vector<uint32_t>& times,
                                    const std::vector<FollowItem>& items, size_t first,
                                    size_t last) {
    const SavedSimulation saved;
    layoutPegs();
    placementDraw = queuedDraw;
    std::vector<Flight> flights((last - first) * 2, Flight{Unfollowed, 0});
    followItems(times, items.data() + first, last - first, flights.data());
    return flights;
}

} // namespace

BoardShares sampledBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                               const SampleSettings& settings, unsigned jobs,
                               const std::function<bool()>& keepGoing) {
    BoardShares result;
    if (settings.passes < 2) {
        result.unavailable = "a sample needs two passes at least, for its standard error";
        return result;
    }
    if (!followable(frameTimes, result.unavailable)) {
        return result;
    }
    std::vector<size_t> cycle;
    std::vector<int64_t> gaps;
    {
        const SavedSimulation saved;
        layoutPegs();
        placementDraw = queuedDraw;
        if (!releaseCycle(frameTimes, frameTimes.size() + 1, cycle, gaps, result.unavailable,
                          result.tooManyPhases)) {
            return result;
        }
    }
    const size_t c = cycle.size();
    const size_t passes = size_t(settings.passes);
    std::vector<FollowItem> items(passes * PositionCount);
    std::vector<uint32_t> itemCycleIndex(items.size());
    {
        std::vector<int> position;
        std::vector<uint32_t> cycleIndex;
        for (size_t r = 0; r < passes; ++r) {
            dealPass(settings.seed, int(r), c, position, cycleIndex);
            for (size_t i = 0; i < size_t(PositionCount); ++i) {
                items[r * PositionCount + i] =
                    FollowItem{position[i], uint32_t(cycle[cycleIndex[i]])};
                itemCycleIndex[r * PositionCount + i] = cycleIndex[i];
            }
        }
    }
    std::vector<Flight> flights(items.size() * 2, Flight{Unfollowed, 0});
    const uint64_t pieces = (items.size() + PiecePositions - 1) / PiecePositions;
    const bool whole = forEachInOrder<std::vector<Flight>>(
        pieces, jobs,
        [&](uint64_t i) {
            const size_t first = size_t(i) * PiecePositions;
            return followItemPiece(frameTimes, items, first,
                                   std::min(first + PiecePositions, items.size()));
        },
        [&](uint64_t i, std::vector<Flight>&& piece) {
            std::copy(piece.begin(), piece.end(), flights.begin() + long(i * PiecePositions * 2));
            return !keepGoing || keepGoing();
        });
    if (!whole) {
        result.unavailable = "the computation was interrupted";
        result.interrupted = true;
        return result;
    }
    // The slot's parity as for the exact distribution, each ball staying as
    // long as its flight in the first pass (at the entry it was dealt there).
    std::vector<Flight> firstPass(size_t(PositionCount) * 2);
    for (size_t i = 0; i < size_t(PositionCount); ++i) {
        firstPass[size_t(items[i].position) * 2] = flights[2 * i];
        firstPass[size_t(items[i].position) * 2 + 1] = flights[2 * i + 1];
    }
    ParitySample parity;
    {
        const SavedSimulation saved;
        parity = sampleParity(cycle, gaps, [&firstPass](size_t, int position, int slotParity) {
            return firstPass[size_t(position) * 2 + size_t(slotParity)];
        });
    }

    // Each pass's estimate of the released balls' outcomes: exact integer
    // sums per cycle entry and parity, then one weighting each.
    const PositionWeights weights(generator);
    // Each position's outcome of each bin, summed over the passes, and its square.
    std::vector<double> outcome(size_t(PositionCount) * BinCount * 2);
    double released[BinCount + 2] = {};
    double branched = 0.0, error = 0.0;
    std::vector<uint64_t> sums(c * 2 * (BinCount + 2)), split(c);
    for (size_t r = 0; r < passes; ++r) {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(split.begin(), split.end(), 0);
        for (size_t i = r * PositionCount; i < (r + 1) * PositionCount; ++i) {
            const uint64_t w = weights.of(items[i].position);
            const size_t k = itemCycleIndex[i];
            for (int slotParity = 0; slotParity < 2; ++slotParity) {
                const int8_t bin = flights[2 * i + size_t(slotParity)].bin;
                sums[(k * 2 + size_t(slotParity)) * (BinCount + 2) +
                     size_t(bin >= 0 ? bin : BinCount - 1 - bin)] += w;
            }
            split[k] += flights[2 * i].bin != flights[2 * i + 1].bin ? w : 0;
            const double pe = parity.even[k];
            for (int b = 0; b < BinCount; ++b) {
                const double y = (flights[2 * i].bin == b ? pe : 0.0) +
                                 (flights[2 * i + 1].bin == b ? 1.0 - pe : 0.0);
                double* sums = &outcome[(size_t(items[i].position) * BinCount + size_t(b)) * 2];
                sums[0] += y;
                sums[1] += y * y;
            }
        }
        double pass[BinCount + 2] = {};
        for (size_t k = 0; k < c; ++k) {
            const double pe = parity.even[k];
            for (int o = 0; o < BinCount + 2; ++o) {
                pass[o] += (pe * double(sums[(k * 2) * (BinCount + 2) + size_t(o)]) +
                            (1.0 - pe) * double(sums[(k * 2 + 1) * (BinCount + 2) + size_t(o)])) /
                           weights.all;
            }
            branched += double(split[k]) / weights.all / double(passes);
            error += double(split[k]) / weights.all / double(passes) * parity.error[k];
        }
        for (int o = 0; o < BinCount + 2; ++o) {
            released[o] += pass[o] / double(passes);
        }
    }
    double counted = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        counted += released[k];
    }
    if (!(counted > 0.0)) {
        result.unavailable = "no ball of this board ends in a bin at these frame times";
        return result;
    }
    double sum = 0.0, squares = 0.0, even = 0.0;
    for (size_t k = 0; k < c; ++k) {
        even += parity.even[k] / double(c);
    }
    result.shareError = error / counted;
    for (int k = 0; k < BinCount; ++k) {
        result.share[k] = released[k] / counted;
        sum += k * result.share[k];
        squares += double(k) * k * result.share[k];
        // Each position's spread over the entries it was released at (one a
        // pass), summed: the passes' spread, estimated from far more than
        // the passes alone, and the slot's sampling beside it.
        double variance = 0.0;
        for (int p = 0; p < PositionCount; ++p) {
            const double w = double(weights.of(p)) / weights.all / counted;
            const double* y = &outcome[(size_t(p) * BinCount + size_t(k)) * 2];
            const double m = y[0] / double(passes);
            variance += w * w * (y[1] - y[0] * m) / double(passes - 1) / double(passes);
        }
        result.binError[k] =
            std::sqrt((variance > 0.0 ? variance : 0.0) + result.shareError * result.shareError);
    }
    result.available = true;
    result.sampled = true;
    result.passes = settings.passes;
    result.sampleSeed = settings.seed;
    result.mean = sum;
    const double variance = squares - sum * sum;
    result.sd = std::sqrt(variance > 0.0 ? variance : 0.0);
    result.lostShare = released[BinCount] + released[BinCount + 1];
    result.branchedShare = branched;
    result.evenSlotShare = even;
    result.phases = int(c);
    result.positions = PositionCount;
    return result;
}

BoardShares anyBoardShares(const std::vector<uint32_t>& frameTimes, Generator generator,
                           unsigned jobs, const std::function<bool()>& keepGoing) {
    BoardShares exact = boardShares(frameTimes, generator, jobs, keepGoing);
    if (exact.available || !exact.tooManyPhases) {
        return exact;
    }
    return sampledBoardShares(frameTimes, generator, SampleSettings{}, jobs, keepGoing);
}
