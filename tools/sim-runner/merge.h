// --merge: the jsonl files of one study's seed ranges (one --runs range per
// machine or batch job) joined into the study that one run over all the seeds
// would have given.
#pragma once

#include "options.h"

class Sink;

// Reads the files of options.merge and checks that they are parts of one
// study: the same settings, seed ranges that meet without a gap or an
// overlap, each file complete. Then writes the summary (text) or the whole
// study (jsonl, the runs renumbered in seed order) to `report` and returns 0.
// Otherwise writes nothing, says why in one line on standard error and
// returns 2.
int mergeStudy(const RunOptions& options, Sink& report);
