// --board-only: this board's own distribution alone, at one frame time, at a
// list of them used in turn, or at each frame time of a range (one row each).
#pragma once

#include "boardshares.h"
#include "options.h"

#include <string>
#include <vector>

class ProgressLine;

struct BoardRow {
    std::vector<uint32_t> frameTimes;
    BoardShares shares;
};

// The progress line follows the computation.
std::vector<BoardRow> boardRows(const RunOptions& options, ProgressLine& progress);

std::string boardOnlyText(const RunOptions& options, const std::vector<BoardRow>& rows);
std::string boardOnlyCsv(const RunOptions& options, const std::vector<BoardRow>& rows);
std::string boardOnlyJson(const RunOptions& options, const std::vector<BoardRow>& rows);
// Each bin's share as a line against the frame time.
std::string boardOnlySvg(const RunOptions& options, const std::vector<BoardRow>& rows);
