// The boards of a command line (one, or those of --runs), run side by side on
// --jobs threads and handed over in seed order, so that what is made of them
// does not depend on the number of threads.
#pragma once

#include "options.h"
#include "run.h"

#include <functional>

class BallRecords;
class ProgressLine;

// The threads the boards run on: --jobs, or one per core, and no more than
// there are boards. One where the boards cannot be apart: --balls-out follows
// the frames of one board at a time, and the C library's generator
// (--generator crt) has one state for the whole process on some systems.
// One on a single core, and in the web build, which has no threads.
unsigned jobsFor(const RunOptions& options);
// The threads this board's own distribution is computed on: --jobs, or one
// per core (one in the web build).
unsigned boardJobs(const RunOptions& options);

// Runs every board and hands each to take() in seed order, on this thread;
// take() returns false to stop the study (false is then returned). With one
// job the boards run on this thread, with `records` and `progress` following
// their frames; with more, the workers show no progress.
bool runBoards(const RunOptions& options, BallRecords* records, ProgressLine& progress,
               const std::function<bool(BoardRun&)>& take);
