/*
 * Works out how many balls a chi-square test needs to tell one distribution over the bins from
 * another, from the shares alone. powerTable gathers the boards to compare and calls powerNeed
 * twice for each, once in either direction. powerNeed divides the noncentrality that gives the
 * wanted power by the distance w2 between the two distributions. The text, CSV and JSON writers
 * only read the finished table, and must check the flags `known`, `never` and `anyBall` before
 * using a figure.
 */
#include "power.h"

#include "numbers.h"
#include "portablemath.h"
#include "stats.h"
#include "study.h"

#include <cmath>
#include <limits>

namespace {

// The central chi-square's upper point: the c with P(X > c) = level.
double criticalValue(int dof, double level) {
    // Bisection: the tail shrinks as c grows, so a midpoint whose tail is still above the level
    // becomes the new low end. For 6 degrees of freedom at 0.05 the search starts with 0 to 160
    // and closes in on about 12.59.
    double low = 0.0, high = 10.0 * dof + 100.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        (chiSquareUpperTail(mid, dof) > level ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// The noncentrality at which the test at `level` rejects with `power`.
double noncentralityFor(int dof, double level, double power) {
    const double c = criticalValue(dof, level);
    double low = 0.0, high = 1.0;
    // Doubles the upper end until it gives enough power, so that the answer lies between the ends
    // before the halving starts. The tail grows towards 1 with the noncentrality, so `power` must
    // be below 1. For 6 degrees of freedom, level 0.05 and power 0.8, high goes 1, 2, 4, 8, 16 and
    // the result is about 13.62.
    while (noncentralChiSquareTail(c, dof, high) < power) {
        high *= 2.0;
    }
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (noncentralChiSquareTail(c, dof, mid) < power ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// Lists at most 20 times, so that a long list does not swamp the table: 25 entries give the first
// 20 followed by ",... (25 entries)".
std::string timesText(const std::vector<uint32_t>& times) {
    std::string text;
    for (size_t i = 0; i < times.size() && i < 20; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(times[i]);
    }
    return text + (times.size() > 20 ? ",... (" + std::to_string(times.size()) + " entries)" : "");
}

// The flags are tested before the number, since `balls` is infinite for `never`. From 1e7 on,
// three digits are shown: 12345678 becomes 1.23e+07.
std::string ballsText(const PowerNeed& need) {
    if (!need.known) {
        return "not available";
    }
    if (need.never) {
        return "never (the same distribution)";
    }
    if (need.anyBall) {
        return "1 (a bin only one of them fills)";
    }
    return need.balls < 1e7 ? format("%.0f", need.balls) : format("%.3g", need.balls);
}

} // namespace

double noncentralChiSquareTail(double c, int dof, double lambda) {
    // Written as a negation so that NaN takes this way too. Without noncentrality the distribution
    // is the central one, and the logarithm of 0 below is avoided.
    if (!(lambda > 0.0)) {
        return chiSquareUpperTail(c, dof);
    }
    // Poisson(lambda / 2) weights from the mode out, each beside the
    // central tail on dof + 2j degrees of freedom.
    const double half = lambda / 2.0;
    const int mode = int(half);
    // Starts at the largest weight and goes through logarithms, because the weight for j = 0
    // vanishes for a large lambda: with lambda 2000 it would be e^-1000, which is 0 in a double,
    // while the weight at the mode of 1000 is about 0.0126.
    const double logWeight = -half + mode * portableLog(half) - portableLogGamma(mode + 1.0);
    double sum = 0.0;
    double weight = portableExp(logWeight);
    // Upwards each weight is the last one times half / (j + 1). At least five terms are added,
    // whatever their size.
    for (int j = mode; weight > 1e-17 || j < mode + 5; ++j) {
        sum += weight * chiSquareUpperTail(c, dof + 2 * j);
        weight *= half / (j + 1);
    }
    weight = portableExp(logWeight);
    // Downwards from the mode, whose own term is already in the sum: the weight is stepped and j
    // lowered before anything is added. The loop ends after j = 0 or once the weights no longer
    // matter.
    for (int j = mode; j > 0 && weight > 1e-17;) {
        weight *= j / half;
        --j;
        sum += weight * chiSquareUpperTail(c, dof + 2 * j);
    }
    // Rounding can carry the sum slightly past 1, which no probability may exceed.
    return sum < 1.0 ? sum : 1.0;
}

// `drawn` is where the balls really come from and `tested` is what the test assumes, and swapping
// them changes the result, since the gaps are divided by `tested`. With shares 0.6 and 0.4 drawn
// against 0.5 and 0.5 tested, w2 is 0.02 + 0.02 = 0.04 on 1 degree of freedom; at level 0.05 and
// power 0.8 the noncentrality is about 7.85, so 197 balls are needed.
PowerNeed powerNeed(const double drawn[BinCount], const double tested[BinCount]) {
    PowerNeed need;
    int filled = 0;
    for (int k = 0; k < BinCount; ++k) {
        if (tested[k] > 0.0) {
            const double gap = drawn[k] - tested[k];
            need.w2 += gap * gap / tested[k];
            ++filled;
        } else if (drawn[k] > 0.0) {
            // The tested distribution gives this bin no chance at all, so a single ball in it
            // settles the matter. The bin adds nothing to w2, where it would mean a division by 0.
            need.anyBall = true;
        }
    }
    need.dof = filled - 1;
    // With fewer than two filled bins there is nothing to test, and `known` stays false.
    if (need.dof < 1) {
        return need;
    }
    need.known = true;
    if (need.anyBall) {
        need.balls = 1.0;
        return need;
    }
    // Equal shares give a w2 of 0, and no number of balls would tell the two apart.
    if (!(need.w2 > 0.0)) {
        need.never = true;
        need.balls = std::numeric_limits<double>::infinity();
        return need;
    }
    need.noncentrality = noncentralityFor(need.dof, PowerLevel, PowerWanted);
    // The noncentrality of n balls is n times w2, so n is their quotient, rounded up to whole
    // balls.
    need.balls = std::ceil(need.noncentrality / need.w2);
    return need;
}

// The rows come in a fixed order: the ideal board, the other frame times, then the other
// generator. powerText relies on the ideal board being first.
PowerTable powerTable(const RunOptions& options) {
    layoutPegs();
    const unsigned jobs = boardJobs(options);
    PowerTable table;
    table.board = cachedBoardShares(options.frameTimes, options.generator, jobs);
    std::vector<PowerRow> others;
    PowerRow ideal;
    ideal.other = "the ideal board";
    ideal.otherBoard.available = true;
    for (int k = 0; k < BinCount; ++k) {
        ideal.otherBoard.share[k] = idealShare(k);
    }
    others.push_back(ideal);
    std::vector<std::vector<uint32_t>> lists = options.against;
    // With nothing to compare against and a single frame time, its neighbours are taken: 16 gives
    // 15 and 17. The limits keep 0 out and stop the largest 32-bit value from wrapping round to
    // it.
    if (lists.empty() && options.frameTimes.size() == 1) {
        const uint32_t ms = options.frameTimes[0];
        if (ms > 1) {
            lists.push_back({ms - 1});
        }
        if (ms < 4294967295u) {
            lists.push_back({ms + 1});
        }
    }
    for (const std::vector<uint32_t>& times : lists) {
        PowerRow row;
        row.other = timesText(times) + " ms";
        row.times = times;
        row.otherBoard = cachedBoardShares(times, options.generator, jobs);
        others.push_back(row);
    }
    const Generator other =
        options.generator == Generator::Common ? Generator::Crt : Generator::Common;
    PowerRow generator;
    generator.other = std::string("generator ") + generatorName(other);
    generator.times = options.frameTimes;
    generator.otherBoard = cachedBoardShares(options.frameTimes, other, jobs);
    others.push_back(generator);
    for (PowerRow& row : others) {
        // If either board's shares are missing, both needs keep their defaults and the writers
        // show them as not available.
        if (table.board.available && row.otherBoard.available) {
            row.need = powerNeed(table.board.share, row.otherBoard.share);
            // `back` swaps the roles: balls of the other board, tested against this one.
            row.back = powerNeed(row.otherBoard.share, table.board.share);
        }
        table.rows.push_back(row);
    }
    return table;
}

std::string powerText(const RunOptions& options, const PowerTable& table) {
    std::string out =
        format("balls a chi-square test at 5 %% needs for 80 %% power to tell this "
               "board\n(generator %s, %s ms) from another distribution\n",
               generatorName(options.generator), timesText(options.frameTimes).c_str());
    if (!table.board.available) {
        return out + "this board: not available: " + table.board.unavailable + "\n";
    }
    out += format("%-24s  %22s  %22s\n", "", "this board's balls", "its balls tested");
    out += format("%-24s  %22s  %22s\n", "other", "tested against it", "against this board");
    for (const PowerRow& row : table.rows) {
        out += format("%-24s  %22s  %22s", row.other.c_str(), ballsText(row.need).c_str(),
                      ballsText(row.back).c_str());
        out += row.otherBoard.available ? "\n" : "  (" + row.otherBoard.unavailable + ")\n";
    }
    // Taken from the first row, the ideal board, so the table must have at least one row here; 0
    // is printed when that row has no figure.
    const double lambda =
        table.rows.front().need.known ? table.rows.front().need.noncentrality : 0.0;
    out += format("n = lambda / w2 rounded up, w2 = sum over the bins of (drawn - tested)^2 /\n"
                  "tested, lambda %.4g the noncentrality at which chi-square on 6 degrees of\n"
                  "freedom passes its 5 %% point with probability 0.8; from the two\n"
                  "distributions alone, no run.\n",
                  lambda);
    return out;
}

// One line for each row of the table, with a field left empty where there is no figure.
// `available` tells whether the comparison could be made, so a `never` row says true and has w2
// and dof but no ball count.
std::string powerCsv(const RunOptions& options, const PowerTable& table) {
    std::string out = "generator,frame_ms,against,against_frame_ms,available,balls,w2,dof,"
                      "noncentrality,balls_back,w2_back\n";
    for (const PowerRow& row : table.rows) {
        const bool known = row.need.known && !row.need.never;
        std::string times;
        // The times within a field are separated by spaces, because a comma would begin a new
        // column. The name in `row.other` can hold commas and is quoted for that reason.
        for (size_t i = 0; i < row.times.size(); ++i) {
            times += (i == 0 ? "" : " ") + std::to_string(row.times[i]);
        }
        std::string own;
        for (size_t i = 0; i < options.frameTimes.size(); ++i) {
            own += (i == 0 ? "" : " ") + std::to_string(options.frameTimes[i]);
        }
        out += std::string(generatorName(options.generator)) + "," + own + ",\"" + row.other +
               "\"," + times + "," + (row.need.known ? "true" : "false") + "," +
               (known ? shortest(row.need.balls) : "") + "," +
               (row.need.known ? shortest(row.need.w2) : "") + "," +
               (row.need.known ? std::to_string(row.need.dof) : "") + "," +
               (known && !row.need.anyBall ? shortest(row.need.noncentrality) : "") + "," +
               (row.back.known && !row.back.never ? shortest(row.back.balls) : "") + "," +
               (row.back.known ? shortest(row.back.w2) : "") + "\n";
    }
    return out;
}

// Gives the same figures as the CSV, with null in place of an empty field; an infinite ball count
// thus never reaches the output, where JSON has no way to write it. The outer "available" speaks
// of this board, the one in each entry of that comparison.
std::string powerJson(const RunOptions& options, const PowerTable& table) {
    auto list = [](const std::vector<uint32_t>& times) {
        std::string out = "[";
        for (size_t i = 0; i < times.size(); ++i) {
            out += (i == 0 ? "" : ", ") + std::to_string(times[i]);
        }
        return out + "]";
    };
    std::string out = "{\n";
    out += std::string("  \"version\": \"") + PEGDROP_VERSION + "\",\n";
    out += std::string("  \"generator\": \"") + generatorName(options.generator) + "\",\n";
    out += "  \"frame_ms\": " + list(options.frameTimes) + ",\n";
    out += std::string("  \"available\": ") + (table.board.available ? "true" : "false") + ",\n";
    out += "  \"level\": " + shortest(PowerLevel) + ",\n";
    out += "  \"power\": " + shortest(PowerWanted) + ",\n";
    out += "  \"against\": [";
    for (size_t n = 0; n < table.rows.size(); ++n) {
        const PowerRow& row = table.rows[n];
        const bool known = row.need.known && !row.need.never;
        out += std::string(n == 0 ? "" : ",") + "\n    {\"other\": \"" + row.other +
               "\", \"frame_ms\": " + list(row.times) +
               ", \"available\": " + (row.need.known ? "true" : "false") +
               ", \"balls\": " + (known ? shortest(row.need.balls) : "null") +
               ", \"w2\": " + (row.need.known ? shortest(row.need.w2) : "null") +
               ", \"dof\": " + (row.need.known ? std::to_string(row.need.dof) : "null") +
               ", \"noncentrality\": " +
               (known && !row.need.anyBall ? shortest(row.need.noncentrality) : "null") +
               ", \"balls_back\": " +
               (row.back.known && !row.back.never ? shortest(row.back.balls) : "null") +
               ", \"w2_back\": " + (row.back.known ? shortest(row.back.w2) : "null") + "}";
    }
    return out + "]\n}\n";
}
