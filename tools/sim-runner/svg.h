// The histogram as an SVG picture: seven bars with their counts and shares,
// the ideal board's shares drawn over them, an axis and a title.
#pragma once

#include "boardshares.h"
#include "options.h"
#include "run.h"

#include <string>
#include <vector>

// All runs' counts together (one run: its own).
// The bars carry their 95 % intervals; this board's own distribution and
// the ideal one are drawn over them.
std::string svgHistogram(const RunOptions& options, const std::vector<BoardRun>& runs,
                         const BoardShares& board);

// The font size, at most `largest`, at which `text` fits a line `width` wide.
double fittedFontSize(const std::string& text, double width, double largest);

// The opening both pictures share: the XML declaration, the <svg> element of
// this size, a white background and the title centred at height titleY (in
// a smaller font where it would not fit the width).
std::string svgOpening(double width, double height, double titleY, const std::string& title);
