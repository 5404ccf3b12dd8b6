/*
 * Works out this board's distribution for the chosen frame times and writes it as plain text, CSV
 * or JSON. boardRows comes first and takes each distribution from cachedBoardShares; the writers
 * then only format the rows it returned, and need the same options. Without a range there is one
 * row holding the whole list of frame times; a range gives one row per time. A board without a
 * distribution keeps its row.
 */
#include "boardonly.h"

#include "numbers.h"
#include "report.h"
#include "stats.h"
#include "study.h"

#include <cmath>

namespace {

// A step of 0 stands for no range, so the loop in boardRows never runs with a step that would not
// advance.
bool isRange(const RunOptions& options) {
    return options.rangeStep != 0;
}

// Joined by spaces, not commas, so that a list such as 16 17 17 stays one CSV field without
// quotes.
std::string timesText(const std::vector<uint32_t>& times) {
    std::string out;
    for (size_t i = 0; i < times.size(); ++i) {
        out += (i == 0 ? "" : " ") + std::to_string(times[i]);
    }
    return out;
}

// Reads the first row, so rows must not be empty.
std::string heading(const RunOptions& options, const std::vector<BoardRow>& rows) {
    std::string out = std::string("this board's own distribution, generator ") +
                      generatorName(options.generator) + ", ";
    if (isRange(options)) {
        out += format("frame times %lu to %lu ms in steps of %lu\n",
                      static_cast<unsigned long>(rows.front().frameTimes[0]),
                      static_cast<unsigned long>(options.rangeLast),
                      static_cast<unsigned long>(options.rangeStep));
    } else if (rows.front().frameTimes.size() == 1) {
        out += std::to_string(rows.front().frameTimes[0]) + " ms frames\n";
    } else {
        const std::vector<uint32_t>& times = rows.front().frameTimes;
        out += std::to_string(times.size()) + " frame times used in turn";
        // Up to 20 times are spelled out; from 21 on the heading gives their number only.
        out += times.size() <= 20 ? ": " + timesText(times) + " ms\n" : std::string("\n");
    }
    return out;
}

std::string oneBoardText(const BoardShares& board) {
    if (!board.available) {
        return boardNote(board);
    }
    std::string out = format("%3s  %5s %4s  %7s  %7s\n", "bin", "from", "to", "board", "ideal");
    for (int k = 0; k < BinCount; ++k) {
        // Edge k + 1 closes bin k, so the last bin reads edge BinCount. Shares are fractions of 1,
        // hence the factor 100.
        out += format("%3d  %5g %4g  %6.2f%%  %6.2f%%\n", k, double(binEdge(k)),
                      double(binEdge(k + 1)), 100.0 * board.share[k], 100.0 * idealShare(k));
    }
    out += format("mean bin index %.3f (ideal %.3f), standard deviation %.3f (ideal %.3f)\n",
                  board.mean, IdealMean, board.sd, IdealSd);
    return out + boardNote(board);
}

} // namespace

std::vector<BoardRow> boardRows(const RunOptions& options) {
    layoutPegs(); // the reports give the bins' edges
    std::vector<BoardRow> rows;
    if (!isRange(options)) {
        rows.push_back({options.frameTimes, cachedBoardShares(options.frameTimes, options.generator,
                                                              boardJobs(options))});
        return rows;
    }
    // Counted in 64 bits so that ms can pass a last time near the 32-bit limit instead of wrapping
    // round. The last time is included only if a step lands on it: 10 to 25 in steps of 10 gives
    // rows for 10 and 20.
    for (uint64_t ms = options.frameTimes[0]; ms <= options.rangeLast; ms += options.rangeStep) {
        const std::vector<uint32_t> times{static_cast<uint32_t>(ms)};
        rows.push_back({times, cachedBoardShares(times, options.generator, boardJobs(options))});
    }
    return rows;
}

std::string boardOnlyText(const RunOptions& options, const std::vector<BoardRow>& rows) {
    std::string out = heading(options, rows);
    if (!isRange(options)) {
        return out + oneBoardText(rows.front().shares);
    }
    out += format("%6s  %7s  %5s  %5s", "ms", "centre", "mean", "s.d.");
    for (int k = 0; k < BinCount; ++k) {
        // Two spaces and six characters match the 8 columns of each share below, "  %5.2f%%";
        // change both together.
        out += format("  %6s", ("bin " + std::to_string(k)).c_str());
    }
    out += format("  %7s  %7s\n", "lost", "slot");
    for (const BoardRow& row : rows) {
        const BoardShares& b = row.shares;
        out += format("%6lu", static_cast<unsigned long>(row.frameTimes[0]));
        if (!b.available) {
            out += "  not available: " + b.unavailable + "\n";
            continue;
        }
        out += format("  %6.2f%%  %5.3f  %5.3f", 100.0 * b.share[BinCount / 2], b.mean, b.sd);
        for (int k = 0; k < BinCount; ++k) {
            out += format("  %5.2f%%", 100.0 * b.share[k]);
        }
        // The bins' shares are of the balls counted, these two of the balls released. With 2%
        // lost, a bin taking 49% of the releases shows 49 / 98 = 50%, so the bins alone add up to
        // 100%.
        out += format("  %6.3f%%  %6.3f%%\n", 100.0 * b.lostShare, 100.0 * b.branchedShare);
    }
    out += "lost: share of the balls released that leave past the outer edges; slot: share\n"
           "whose bin depends on their slot's parity. Shares of the balls counted in %.\n";
    return out;
}

std::string boardOnlyCsv(const RunOptions& options, const std::vector<BoardRow>& rows) {
    std::string out = "generator,frame_ms,available,centre_share,mean,sd";
    for (int k = 0; k < BinCount; ++k) {
        out += ",share_" + std::to_string(k);
    }
    out += ",lost_share,branched_share,even_slot_share,share_error,phases,sampled,passes";
    for (int k = 0; k < BinCount; ++k) {
        out += ",share_error_" + std::to_string(k);
    }
    out += "\n";
    for (const BoardRow& row : rows) {
        const BoardShares& b = row.shares;
        // An unavailable board leaves its figures empty, which keeps every later value under its
        // heading.
        auto number = [&b](double value) { return b.available ? shortest(value) : std::string(); };
        out += std::string(generatorName(options.generator)) + "," + timesText(row.frameTimes) +
               "," + (b.available ? "true" : "false") + "," + number(b.share[BinCount / 2]) + "," +
               number(b.mean) + "," + number(b.sd);
        for (int k = 0; k < BinCount; ++k) {
            out += "," + number(b.share[k]);
        }
        // Same order as the heading line. The passes stay empty for an exact distribution, which
        // has none.
        out += "," + number(b.lostShare) + "," + number(b.branchedShare) + "," +
               number(b.evenSlotShare) + "," + number(b.shareError) + "," +
               (b.available ? std::to_string(b.phases) : std::string()) + "," +
               (b.available ? b.sampled ? "true" : "false" : "") + "," +
               (b.sampled ? std::to_string(b.passes) : std::string());
        // An exact distribution repeats share_error here for every bin; a sampled one has an error
        // for each.
        for (int k = 0; k < BinCount; ++k) {
            out += "," + number(b.binError[k]);
        }
        out += "\n";
    }
    return out;
}

std::string boardOnlyJson(const RunOptions& options, const std::vector<BoardRow>& rows) {
    std::string out = "{\n";
    out += std::string("  \"version\": \"") + PEGDROP_VERSION + "\",\n";
    out += std::string("  \"generator\": \"") + generatorName(options.generator) + "\",\n";
    out += "  \"boards\": [";
    for (size_t n = 0; n < rows.size(); ++n) {
        // JSON needs commas between the times, so timesText does not serve here; a single time is
        // still written as an array.
        std::string times;
        for (size_t i = 0; i < rows[n].frameTimes.size(); ++i) {
            times += (i == 0 ? "" : ", ") + std::to_string(rows[n].frameTimes[i]);
        }
        // The comma goes before each board but the first, so none trails, and no rows at all give
        // an empty array.
        out += std::string(n == 0 ? "" : ",") + "\n    {\n      \"frame_ms\": [" + times + "],\n" +
               jsonBoardFields(rows[n].shares, "      ") + "    }";
    }
    return out + "]\n}\n";
}
