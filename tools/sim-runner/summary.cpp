/*
 * Reduces the runs of a study to one StudySummary and writes that as text or as JSON members. A
 * reference is chosen first, each BoardRun is cut down to a RunTally, and summarise() does the
 * statistics in one go. The two writers only read the result, asking meanKnown() and spreadKnown()
 * which figures mean anything. Figures that are not known keep harmless defaults in the struct and
 * come out as "undefined" or null, or their lines are left out.
 */
#include "summary.h"

#include "numbers.h"
#include "boardshares.h"
#include "fit.h"
#include "ks.h"
#include "report.h"
#include "smallsample.h"
#include "stats.h"
#include "studentt.h"
#include "study.h"

#include <cmath>
#include <vector>

namespace {

std::string percentOrUndefined(bool known, double share, const char* pattern) {
    return known ? format(pattern, 100.0 * share) : std::string("undefined");
}

// JSON has no number for infinity or NaN, so these become null as well; the chi-square can be
// infinite when a ball lies where the reference has no share.
std::string jsonValue(bool known, double value) {
    return known && std::isfinite(value) ? shortest(value) : "null";
}

// Escapes quotes and backslashes only, so the text must hold no control characters.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

Reference idealReference() {
    Reference reference{"ideal", "the ideal board, Binomial(6, 1/2)", {}};
    for (int k = 0; k < BinCount; ++k) {
        reference.share[k] = idealShare(k);
    }
    return reference;
}

// Where the board's shares are not available this falls back to the ideal board. The key then
// reads "ideal", by which summaryText knows to drop its extra ideal column.
Reference studyReference(const RunOptions& options) {
    const BoardShares board =
        cachedBoardShares(options.frameTimes, options.generator, boardJobs(options));
    if (!board.available) {
        return idealReference();
    }
    Reference reference{"board", "this board's own distribution", {}};
    for (int k = 0; k < BinCount; ++k) {
        reference.share[k] = board.share[k];
    }
    return reference;
}

RunTally tallyOf(const BoardRun& run) {
    RunTally tally;
    tally.seed = run.seed;
    for (int k = 0; k < BinCount; ++k) {
        tally.counts[k] = run.counts[k];
    }
    tally.total = run.total;
    return tally;
}

std::vector<RunTally> talliesOf(const std::vector<BoardRun>& runs) {
    std::vector<RunTally> tallies;
    for (const BoardRun& run : runs) {
        tallies.push_back(tallyOf(run));
    }
    return tallies;
}

StudySummary summarise(const std::vector<RunTally>& tallies, const Reference& reference) {
    StudySummary s;
    s.reference = reference;
    s.runs = tallies.size();
    // The seeds are taken from the ends of the list, so the tallies have to be in seed order; with
    // no tallies both stay 0.
    if (!tallies.empty()) {
        s.firstSeed = tallies.front().seed;
        s.lastSeed = tallies.back().seed;
    }
    for (const RunTally& tally : tallies) {
        s.runsWithoutBalls += tally.total == 0;
    }
    s.runsUsed = s.runs - s.runsWithoutBalls;
    const double n = double(s.runsUsed);
    // Half the interval's width per unit of standard deviation. With 4 runs used, t for 3 degrees
    // of freedom is about 3.182, and divided by sqrt(4) the factor is 1.591. The check also keeps
    // runsUsed - 1 from wrapping round when no run is used.
    const double factor = s.spreadKnown() ? studentT975(s.runsUsed - 1) / std::sqrt(n) : 0.0;
    for (int k = 0; k < BinCount; ++k) {
        double sum = 0.0;
        for (const RunTally& tally : tallies) {
            if (tally.total > 0) {
                // Each run weighs the same in the mean, however many balls it counted, while the
                // pooled counts weigh each ball the same. Runs with 5 of 10 and 3 of 30 balls in a
                // bin have a mean share of 0.3, but a pooled share of 8/40 = 0.2.
                sum += shareOf(tally.counts[k], tally.total);
                s.pooled[k] += tally.counts[k];
            }
        }
        s.mean[k] = s.meanKnown() ? sum / n : 0.0;
        double squares = 0.0;
        for (const RunTally& tally : tallies) {
            if (tally.total > 0) {
                const double gap = shareOf(tally.counts[k], tally.total) - s.mean[k];
                squares += gap * gap;
            }
        }
        // Divided by n - 1, as the mean was estimated from the same runs; this needs two runs or
        // more.
        s.sd[k] = s.spreadKnown() ? std::sqrt(squares / (n - 1.0)) : 0.0;
        // The t interval is symmetric and can reach past the ends for a rare bin, so it is cut to
        // the range a share can have.
        s.low[k] = std::fmax(0.0, s.mean[k] - factor * s.sd[k]);
        s.high[k] = std::fmin(1.0, s.mean[k] + factor * s.sd[k]);
        s.pooledTotal += s.pooled[k];
    }
    int cells = 0;
    // A loop of its own, because the expected counts need pooledTotal, which is complete only
    // after the last bin above.
    for (int k = 0; k < BinCount; ++k) {
        const double expected = double(s.pooledTotal) * reference.share[k];
        if (expected > 0.0) {
            const double gap = double(s.pooled[k]) - expected;
            s.chi2 += gap * gap / expected;
            s.rough = s.rough || expected < 5.0;
            ++cells;
        } else if (s.pooled[k] > 0) {
            // Terms added for later bins leave the sum infinite, so the result does not depend on
            // which bin this is.
            s.chi2 = INFINITY; // a ball where the reference has none
            ++cells;
        }
    }
    std::vector<double> runP;
    for (const RunTally& tally : tallies) {
        if (tally.total > 0) {
            const Fit fit = fitCounts(tally.counts, reference.share);
            // Two p-values are at work here: verdictP's goes to the Kolmogorov-Smirnov test, while
            // the plain fit supplies the chi-square and degrees of freedom for the sum.
            // Chi-squares of independent runs add up, and so do their degrees of freedom: 10 runs
            // with 6 each are judged on 60.
            runP.push_back(verdictP(tally.counts, reference.share).p);
            s.runsChi2 += fit.chi2;
            s.runsDof += fit.dof;
        }
    }
    // If the boards follow the reference, their p-values spread evenly over 0 to 1, which is what
    // this tests.
    const KsTest ks = ksAgainstUniform(runP);
    s.ksD = ks.d;
    s.ksP = ks.p;
    if (s.spreadKnown() && s.runsDof > 0) {
        s.runsP = chiSquareUpperTail(s.runsChi2, s.runsDof);
        s.runsLog10P = log10ChiSquareUpperTail(s.runsChi2, s.runsDof);
    }
    // One degree is lost because the expected counts are scaled to the pooled total. With no balls
    // no cell is counted, and the checks below leave p at 1 and its logarithm at 0.
    s.dof = cells - 1;
    s.p = s.pooledTotal > 0 && s.dof > 0 ? chiSquareUpperTail(s.chi2, s.dof) : 1.0;
    s.log10P = s.pooledTotal > 0 && s.dof > 0 ? log10ChiSquareUpperTail(s.chi2, s.dof) : 0.0;
    return s;
}

std::string summaryText(const StudySummary& s) {
    std::string out =
        s.runs == 1 ? format("1 run, seed %lu", static_cast<unsigned long>(s.firstSeed))
                    : format("%llu runs, seeds %lu to %lu", static_cast<unsigned long long>(s.runs),
                             static_cast<unsigned long>(s.firstSeed),
                             static_cast<unsigned long>(s.lastSeed));
    out += ": each bin's share across the runs\n";
    // The ideal stays beside another reference.
    const bool ideal = s.reference.key == "ideal";
    out += format("%3s  %10s  %9s  %-24s  %6s%s\n", "bin", "mean share", "s.d.",
                  "95% interval of the mean", s.reference.key.c_str(), ideal ? "" : "   ideal");
    for (int k = 0; k < BinCount; ++k) {
        const std::string interval =
            s.spreadKnown() ? format("%6.2f%% to %6.2f%%", 100.0 * s.low[k], 100.0 * s.high[k])
                            : std::string("undefined");
        out += format("%3d  %10s  %9s  %-24s  %5.1f%%", k,
                      percentOrUndefined(s.meanKnown(), s.mean[k], "%.2f%%").c_str(),
                      percentOrUndefined(s.spreadKnown(), s.sd[k], "%.2f%%").c_str(),
                      interval.c_str(), 100.0 * s.reference.share[k]);
        out += ideal ? "\n" : format("  %5.1f%%\n", 100.0 * idealShare(k));
    }
    if (s.runsWithoutBalls > 0) {
        out +=
            format("%llu of the %llu runs counted no ball and %s left out\n",
                   static_cast<unsigned long long>(s.runsWithoutBalls),
                   static_cast<unsigned long long>(s.runs), s.runsWithoutBalls == 1 ? "is" : "are");
    }
    if (s.runsUsed == 1) {
        out += "one run counted balls: its s.d. and interval are undefined\n";
    }
    if (s.pooledTotal == 0) {
        // Everything after this divides the pooled balls among bins, so an empty study ends here.
        return out + "no ball counted in any run: nothing to compare\n";
    }
    out += format("chi-square of the pooled %lld balls against %s:\n",
                  static_cast<long long>(s.pooledTotal), s.reference.name.c_str());
    out += format("%.1f, %d degrees of freedom, %s%s\n", s.chi2, s.dof,
                  pValueText(s.p, s.log10P).c_str(),
                  s.rough ? " (rough: some bin expects fewer than 5 balls)" : "");
    // With a single run used, the pooled counts are that run's own, and the summed chi-square
    // would only repeat the one above.
    if (s.spreadKnown()) {
        out += format("each run against %s:\n", s.reference.name.c_str());
        out += format("  does every board behave like it? Kolmogorov-Smirnov of the %llu runs' p\n"
                      "  (exact or Monte-Carlo where a run expects few balls in a bin) against\n"
                      "  the uniform: D %.4f, p %.4g\n",
                      static_cast<unsigned long long>(s.runsUsed), s.ksD, s.ksP);
        out += format("  do the boards differ among themselves? chi-square summed over the runs\n"
                      "  %.1f, %d degrees of freedom, %s\n",
                      s.runsChi2, s.runsDof, pValueText(s.runsP, s.runsLog10P).c_str());
    }
    return out;
}

// The last member carries no comma, so the caller has to put these last in its object or add the
// comma itself. Numbers that are not known become null, but no member is dropped, so readers find
// the same keys for every study.
std::string summaryJsonFields(const StudySummary& s, const std::string& i) {
    std::string out;
    out += i + "\"runs\": " + std::to_string(s.runs) + ",\n";
    out += i + "\"first_seed\": " + std::to_string(s.firstSeed) + ",\n";
    out += i + "\"last_seed\": " + std::to_string(s.lastSeed) + ",\n";
    out += i + "\"runs_without_balls\": " + std::to_string(s.runsWithoutBalls) + ",\n";
    out += i + "\"reference\": " + jsonText(s.reference.key) + ",\n";
    out += i + "\"reference_name\": " + jsonText(s.reference.name) + ",\n";
    out += i + "\"bins\": [";
    for (int k = 0; k < BinCount; ++k) {
        // The comma goes before each bin but the first, which leaves none after the last.
        out += std::string(k == 0 ? "" : ",") + "\n" + i + "  {\"bin\": " + std::to_string(k) +
               ", \"mean_share\": " + jsonValue(s.meanKnown(), s.mean[k]) +
               ", \"sd_share\": " + jsonValue(s.spreadKnown(), s.sd[k]) +
               ", \"mean_share_low\": " + jsonValue(s.spreadKnown(), s.low[k]) +
               ", \"mean_share_high\": " + jsonValue(s.spreadKnown(), s.high[k]) +
               ", \"reference_share\": " + shortest(s.reference.share[k]) +
               ", \"ideal_share\": " + shortest(idealShare(k)) + "}";
    }
    out += "],\n";
    const bool known = s.pooledTotal > 0;
    out += i + "\"pooled\": {\"balls\": " + std::to_string(s.pooledTotal) +
           ", \"chi2\": " + jsonValue(known, s.chi2) + ", \"dof\": " + std::to_string(s.dof) +
           ", \"p\": " + jsonValue(known, s.p) + ", \"log10_p\": " + jsonValue(known, s.log10P) +
           ", \"rough\": " + (s.rough ? "true" : "false") + "},\n";
    const bool spread = s.spreadKnown();
    out += i + "\"runs_ks\": {\"d\": " + jsonValue(spread, s.ksD) +
           ", \"p\": " + jsonValue(spread, s.ksP) + "},\n";
    out += i + "\"runs_chi2\": {\"chi2\": " + jsonValue(spread, s.runsChi2) +
           ", \"dof\": " + std::to_string(s.runsDof) + ", \"p\": " + jsonValue(spread, s.runsP) +
           ", \"log10_p\": " + jsonValue(spread, s.runsLog10P) + "}\n";
    return out;
}
