// --merge: the jsonl files of one study's seed ranges (one --runs range per
// machine or batch job) joined into the study that one run over all the seeds
// would have given. Nothing read is taken on trust: every line must be one
// that pegdrop-sim itself writes for its counts and the settings its summary
// names, byte for byte, and the first run of each file is run again.
#pragma once

#include "boardshares.h"
#include "options.h"

#include <functional>
#include <string>
#include <vector>

class LineInput;
class Sink;

// Reads the files of options.merge and checks that they are parts of one
// study: the same settings, seed ranges that meet without a gap or an
// overlap, each file complete. Then writes the summary (text) or the whole
// study (jsonl, the runs renumbered in seed order) to `report` and returns 0.
// Otherwise writes nothing, says why in one line on standard error and
// returns 2.
int mergeStudy(const RunOptions& options, Sink& report);

// What the merge asks of the world, for a test or the fuzz target to replace.
struct MergeWorld {
    // This board's distribution at a study's settings (by default computed
    // as a run computes it).
    std::function<BoardShares(const RunOptions&)> board;
    // Runs the first board of each file again and compares its line.
    bool replay = true;
};

// The merge of opened inputs: the text (or jsonl) it writes, or false with the
// one line (without "pegdrop-sim: ") that says why not in `error`.
bool mergeInputs(std::vector<LineInput*>& inputs, RunOptions::Format format,
                 const MergeWorld& world, const std::function<void(const std::string&)>& write,
                 std::string& error);
