// The report of a run in its three layouts. Text is for people; CSV has one
// row per bin (and per point of an --every series); JSON one object.
#pragma once

#include "boardshares.h"
#include "options.h"
#include "run.h"

#include <string>
#include <vector>

// Each run's counts beside this board's own distribution and the ideal one.
std::string textReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                       const BoardShares& board);
std::string csvReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                      const BoardShares& board);
std::string jsonReport(const RunOptions& options, const std::vector<BoardRun>& runs,
                       const BoardShares& board);

// A count over the balls counted; 0 when none was.
inline double shareOf(int64_t count, int64_t total) {
    return total > 0 ? double(count) / double(total) : 0.0;
}

// Where this board's shares come from and the balls they leave aside, as
// the text reports end with it.
std::string boardNote(const BoardShares& board);
// Its fields as the JSON reports give them, one per line, each line
// starting with `indent`.
std::string jsonBoardFields(const BoardShares& board, const std::string& indent);

// Each slot of the pool as --dump prints it.
std::string poolDump();

// The members of one run's JSON object after "run", one per line, each line
// starting with `indent`.
std::string jsonRunMembers(const RunOptions& options, const BoardRun& run, const BoardShares& board,
                           const char* indent);
