// --format jsonl: one JSON object per line. A line per run, in seed order,
// with the members of the JSON report's run objects, then the summary with
// the settings the runs shared, so that one reader takes in a whole study
// and --merge can join the files of its parts.
#pragma once

#include "options.h"
#include "boardshares.h"
#include "run.h"
#include "summary.h"

#include <string>

// The JSON text of the reports on one line: every line end and the indent
// after it dropped, a space kept after a comma.
std::string oneLine(const std::string& text);

// Every line's first member names its record ("run" or "summary"), so that
// a reader can take the runs and the summary apart.
// {"record": "run", "run": N, "seed": ..., ...} and a line end.
std::string jsonlRun(const RunOptions& options, const BoardRun& run, const BoardShares& board);

// The settings that every run of a study shares, as JSON members on one line:
// the version, generator, frame times, the target and --every.
std::string jsonlSettings(const RunOptions& options);

// {"record": "summary", "summary": {SETTINGS, "runs": ..., ...}} and a line end.
// An interrupted study's summary says so ("interrupted": true after the
// settings): it holds the runs taken before the interrupt.
std::string jsonlSummary(const std::string& settings, const StudySummary& summary,
                         bool interrupted = false);
