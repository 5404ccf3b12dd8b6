// The report of a run in its three layouts. Text is for people; CSV has one
// row per bin (and per point of an --every series); JSON one object.
#pragma once

#include "options.h"
#include "run.h"

#include <string>
#include <vector>

std::string textReport(const RunOptions& options, const std::vector<BoardRun>& runs);
std::string csvReport(const RunOptions& options, const std::vector<BoardRun>& runs);
std::string jsonReport(const RunOptions& options, const std::vector<BoardRun>& runs);

// A count over the balls counted; 0 when none was.
inline double shareOf(int64_t count, int64_t total) {
    return total > 0 ? double(count) / double(total) : 0.0;
}

// Each slot of the pool as --dump prints it.
std::string poolDump();

// A p-value as the text prints it ("p 0.0123", "p < 1e-300").
std::string pValueText(double p);

// The members of one run's JSON object after "run", one per line, each line
// starting with `indent`.
std::string jsonRunMembers(const RunOptions& options, const BoardRun& run, const char* indent);
