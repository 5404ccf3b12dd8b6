/*
 * Turns the options into a thread count, then has forEachInOrder make the boards and pass each one
 * to the caller's take(). A board's seed comes from its index alone, whichever thread runs it.
 */
#include "study.h"

#include "jobs.h"
#include "progress.h"

unsigned jobsFor(const RunOptions& options) {
    if (!options.ballsOut.empty() || options.generator == Generator::Crt || defaultJobs() == 1) {
        return 1;
    }
    const unsigned jobs = options.jobs != 0 ? options.jobs : defaultJobs();
    // 8 jobs for 3 runs give 3.
    return jobs < options.runs ? jobs : options.runs;
}

unsigned boardJobs(const RunOptions& options) {
    return defaultJobs() == 1 ? 1 : options.jobs != 0 ? options.jobs : defaultJobs();
}

bool runBoards(const RunOptions& options, BallRecords* records, ProgressLine& progress,
               const std::function<bool(BoardRun&)>& take) {
    const unsigned jobs = jobsFor(options);
    // The reports read the bin edges from this thread's pegs, which only the
    // boards run here would otherwise lay out.
    layoutPegs();
    auto make = [&](uint64_t i) {
        const int number = static_cast<int>(i + 1);
        // Unsigned, so a seed past 4294967295 wraps round to 0.
        const uint32_t seed = options.seed + static_cast<uint32_t>(i);
        if (jobs == 1) {
            return runBoard(options, number, seed, records, progress);
        }
        // A board on a worker gets a silent line and no records, since the caller's own would be
        // shared between threads.
        ProgressLine quiet(options, false);
        return runBoard(options, number, seed, nullptr, quiet);
    };
    return forEachInOrder<BoardRun>(options.runs, jobs, make, [&](uint64_t i, BoardRun&& run) {
        if (jobs > 1) {
            progress.boardTaken(static_cast<uint32_t>(i + 1));
        }
        return take(run);
    });
}
