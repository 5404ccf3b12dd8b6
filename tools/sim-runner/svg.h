// The histogram as an SVG picture: seven bars with their counts and shares,
// the ideal board's shares drawn over them, an axis and a title.
#pragma once

#include "options.h"
#include "run.h"

#include <string>
#include <vector>

// All runs' counts together (one run: its own).
std::string svgHistogram(const RunOptions& options, const std::vector<BoardRun>& runs);
