// The summary of a study: many boards from consecutive seeds. Each bin's mean
// share across the runs, its spread and a 95 % interval of the mean, and the
// pooled counts against a reference distribution. Runs that counted no ball
// have no shares: they are left out, and counted as such.
#pragma once

#include "board.h"
#include "options.h"
#include "run.h"

#include <cstdint>
#include <string>
#include <vector>

// What a run's shares are compared with, under the name the reports give it.
struct Reference {
    std::string key;  // in JSON and as the text's column heading (6 characters at most)
    std::string name; // in sentences: "the ideal board, Binomial(6, 1/2)"
    double share[BinCount];
};

Reference idealReference();
// The reference a study of these options is summarised against.
Reference studyReference(const RunOptions& options);

// What the summary needs of one run.
struct RunTally {
    uint32_t seed = 0;
    int64_t counts[BinCount] = {};
    int64_t total = 0;
};
std::vector<RunTally> talliesOf(const std::vector<BoardRun>& runs);
RunTally tallyOf(const BoardRun& run);

struct StudySummary {
    Reference reference;
    uint64_t runs = 0;
    uint32_t firstSeed = 0, lastSeed = 0;
    uint64_t runsWithoutBalls = 0; // left out of everything below
    uint64_t runsUsed = 0;
    // Over the runs used: the mean is known for one or more, the sample
    // standard deviation and the interval (Student's t) for two or more.
    double mean[BinCount] = {};
    double sd[BinCount] = {};
    double low[BinCount] = {}, high[BinCount] = {}; // within 0 to 1
    // Every ball of the runs used, against the reference: bins the reference
    // gives no share and that counted nothing do not count as a degree of freedom.
    int64_t pooled[BinCount] = {};
    int64_t pooledTotal = 0;
    double chi2 = 0.0;
    int dof = 0;
    double p = 1.0;
    double log10P = 0.0; // for a p below what a double holds
    bool rough = false;  // some expected count below 5

    // Each run used against the reference: the Kolmogorov-Smirnov test of
    // the runs' p (exact or Monte Carlo where a run's expected counts are
    // small) against the uniform, and their chi-square summed (known for
    // two runs or more).
    double ksD = 0.0, ksP = 1.0;
    double runsChi2 = 0.0;
    int runsDof = 0;
    double runsP = 1.0, runsLog10P = 0.0;

    bool meanKnown() const { return runsUsed > 0; }
    bool spreadKnown() const { return runsUsed > 1; }
};

// The tallies in seed order, one per run.
StudySummary summarise(const std::vector<RunTally>& tallies, const Reference& reference);

// The summary as the text report ends, from its heading line on.
std::string summaryText(const StudySummary& summary);
// Its JSON members, one per line, each line starting with `indent`.
std::string summaryJsonFields(const StudySummary& summary, const std::string& indent);
