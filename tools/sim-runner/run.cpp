#include "run.h"

#include "ballrecords.h"
#include "numbers.h"
#include "interrupt.h"
#include "report.h"
#include "progress.h"
#include "scenario.h"

#include <cstdio>

namespace {

void takeCounts(int64_t counts[BinCount]) {
    for (int k = 0; k < BinCount; ++k) {
        counts[k] = binCounts[k];
    }
}

} // namespace

double frameSecondsOf(const std::vector<uint32_t>& times, uint64_t frames) {
    uint64_t cycle = 0, rest = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        cycle += times[i];
        rest += i < frames % times.size() ? times[i] : 0;
    }
    uint64_t ms = 0;
    if (__builtin_mul_overflow(frames / times.size(), cycle, &ms) ||
        __builtin_add_overflow(ms, rest, &ms)) {
        // Past 2^64 ms (some 585 million years of frames): as near as a double gets.
        return (static_cast<long double>(frames / times.size()) * cycle + rest) / 1000.0L;
    }
    return static_cast<double>(ms) / 1000.0;
}

BoardRun runBoard(const RunOptions& options, int number, uint32_t seed, BallRecords* records,
                  ProgressLine& progress) {
    BoardRun run;
    run.number = number;
    run.seed = seed;
    // The scene setup's order: seed, board, empty pool; then the frames.
    startRun(seed, options.generator);
    if (records != nullptr) {
        records->startBoard(number);
    }
    progress.restart();
    const std::vector<uint32_t>& times = options.frameTimes;
    const uint64_t limit = options.countFrames ? options.frames : frameLimit(options);
    int64_t nextMark = options.every;
    while (options.countFrames ? run.frames < limit : capturedTotal < int64_t{options.balls}) {
        if (interruptStatus() != 0) {
            run.interrupted = true;
            break;
        }
        if (!options.countFrames && run.frames == limit) {
            progress.end(run.frames);
            run.notice =
                format("pegdrop-sim: stopped at the frame limit of %llu frames (%s) with "
                       "%ld of %lu balls counted\n",
                       static_cast<unsigned long long>(limit),
                       options.maxFrames != 0 ? "--max-frames" : "default: 100000 + 1000 per ball",
                       static_cast<long>(capturedTotal), static_cast<unsigned long>(options.balls));
            run.stoppedAtLimit = true;
            break;
        }
        const uint32_t ms = times[run.frames % times.size()];
        runHeadlessFrame(ms);
        ++run.frames;
        if (records != nullptr) {
            records->frameDone(run.frames);
        }
        if (nextMark != 0 && capturedTotal >= nextMark) {
            SeriesPoint point;
            point.balls = capturedTotal;
            takeCounts(point.counts);
            run.series.push_back(point);
            nextMark = (capturedTotal / options.every + 1) * int64_t{options.every};
        }
        progress.frameDone(run.frames);
    }
    progress.finish(run.frames);
    run.frameSeconds = frameSecondsOf(times, run.frames);
    if (records != nullptr) {
        records->endBoard();
    }
    takeCounts(run.counts);
    run.total = capturedTotal;
    run.released = releasedTotal; // counted where emission makes them
    run.inFlight = countBallsInFlight();
    run.emitClock = emitClock;
    if (options.dump) {
        run.dump = poolDump();
    }
    return run;
}
