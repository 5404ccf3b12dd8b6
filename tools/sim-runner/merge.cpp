/*
 * Joins the JSON Lines results of one study, split over several files by seed range, into a single
 * result. readPart takes from each run line the facts that the rest is made from, has the program
 * write the line again from them, and refuses the file if the text differs; the summary line is
 * then recomputed and compared the same way. mergeInputs wants equal settings in the files and
 * seed ranges with no overlap and no gap, and calls the writer once those checks have passed.
 * Failures travel up as false with a message in `error`, which mergeStudy prints before it returns
 * 2.
 */
#include "merge.h"

#include "inputfile.h"
#include "jsonl.h"
#include "jsonread.h"
#include "progress.h"
#include "run.h"
#include "sink.h"
#include "study.h"
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The largest value of a uint32_t, which is how seeds are held. It also bounds the run number and
// each frame time read here, and a summary may name one run more than this, since seed 0 counts
// too.
constexpr uint64_t MaxSeed = 4294967295u;

// One file: its settings, and its runs as their counts and the few facts the
// rest of each line is made from.
struct Part {
    std::string path;
    RunOptions settings;
    // Files are matched on this text, not field by field on `settings`: both sides come from the
    // same writer, so equal settings give equal strings. The merged summary is written with it as
    // well.
    std::string settingsText; // as jsonlSettings() writes them
    uint64_t runs = 0;
    // Both ends belong to the range: seeds 1 to 100 are 100 runs.
    uint32_t firstSeed = 0, lastSeed = 0;
    bool interrupted = false;
    // Kept in file order, which readPart requires to be seed order. Index i here and in `lineOf`
    // is the same run.
    std::vector<BoardRun> boards;
    std::vector<size_t> lineOf; // each run's line number
    std::string firstLine;      // the first run's line, for the replay
};

std::string quote(const std::string& name) {
    return "\"" + printable(name, 60) + "\"";
}

// A whole number from 0 to `largest`, or a reason (`bound` says what the
// largest is, where it is not a fixed limit).
bool wholeNumber(const JsonValue* value, const char* name, uint64_t largest, uint64_t& out,
                 std::string& error, const std::string& bound = "") {
    // `out` is written on success alone, so a caller's variable keeps its old value after a
    // refusal. A missing member and one of the wrong kind get different messages.
    const std::string quoted = std::string("\"") + name + "\"";
    if (value == nullptr) {
        error = "no " + quoted;
        return false;
    }
    if (value->kind != JsonValue::Kind::Whole) {
        error = quoted + " is not a whole number";
        return false;
    }
    if (value->whole > largest) {
        error = quoted + " is " + value->text + ", more than " +
                (bound.empty() ? std::to_string(largest) : bound);
        return false;
    }
    out = value->whole;
    return true;
}

bool truthValue(const JsonValue* value, const char* name, bool& out, std::string& error) {
    // A missing member and one of another kind are refused with the same message, as neither gives
    // a truth value.
    if (value == nullptr || value->kind != JsonValue::Kind::Boolean) {
        error = std::string("\"") + name + "\" is not true or false";
        return false;
    }
    out = value->truth;
    return true;
}

// Seven whole counts that add up, within a bound, to `total`.
bool binCounts(const JsonValue* counts, bool inObjects, int64_t into[BinCount], uint64_t largest,
               const std::string& bound, uint64_t& total, std::string& error) {
    // Two shapes share this check: a run line's "bins" are objects that each hold a "count", while
    // a series point's "counts" are plain numbers. `inObjects` picks where the number is taken
    // from and how the error is worded.
    if (counts == nullptr || counts->kind != JsonValue::Kind::Array ||
        counts->items.size() != BinCount) {
        error = inObjects ? "\"bins\" is not seven bins" : "a series point has not seven counts";
        return false;
    }
    total = 0;
    for (int k = 0; k < BinCount; ++k) {
        const JsonValue& item = counts->items[k];
        uint64_t count = 0;
        if (!wholeNumber(inObjects ? item.member("count") : &item, "count", largest, count, error,
                         bound)) {
            // The bin's index goes in front of the reason from wholeNumber, since "count" alone
            // would not tell the seven apart.
            error = "bin " + std::to_string(k) + ": " + error;
            return false;
        }
        into[k] = static_cast<int64_t>(count);
        total += count; // seven counts of at most 2^62 each cannot wrap
    }
    return true;
}

// printf's %a text of a float widened to double, back to the float: the line
// is compared with its own writing afterwards, so only the value matters here.
bool hexFloatValue(const std::string& text, float& out) {
    // Gathers the hex digits as one whole number and puts the point back through the exponent. For
    // "0x1.8p+1" the digits give 0x18 = 24 with one digit after the point, so the value is 24 *
    // 2^(1 - 4) = 3.
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    at += negative ? 1 : 0;
    const std::string rest = text.substr(at);
    // These have no digits or exponent, so they are handled before the "0x" form is asked for. The
    // sign is applied to them as well, which keeps "-inf" apart from "inf".
    if (rest == "inf" || rest == "nan") {
        out = rest == "inf" ? INFINITY : NAN;
        out = negative ? -out : out;
        return true;
    }
    if (rest.compare(0, 2, "0x") != 0) {
        return false;
    }
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (at = 2; at < rest.size() && rest[at] != 'p'; ++at) {
        const char c = rest[at];
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // Fifteen hex digits are 60 bits, so `mantissa` cannot overflow its 64. A second point
        // also ends up here, because it has no digit value.
        if (value < 0 || ++digits > 15) {
            return false;
        }
        mantissa = mantissa * 16 + uint64_t(value);
        fraction += point ? 1 : 0;
    }
    // If the loop found no 'p', `at` is the end of the text and the length test refuses it before
    // rest[at + 1] is read. The limit of 6 covers the 'p', the sign and up to four exponent
    // digits, which keeps the number given to atoi small.
    if (digits == 0 || at + 2 > rest.size() || (rest[at + 1] != '+' && rest[at + 1] != '-') ||
        rest.size() - at > 6 || rest.find_first_not_of("0123456789", at + 2) != std::string::npos) {
        return false;
    }
    const int exponent = std::atoi(rest.c_str() + at + 1);
    // Each hex digit after the point stands for four binary places, hence the 4 * fraction taken
    // from the exponent.
    const double value = std::ldexp(double(mantissa), exponent - 4 * fraction);
    out = static_cast<float>(negative ? -value : value);
    return true;
}

// The facts of a run line that the rest of it is made from, and the checks
// they must pass whatever the settings.
bool readRun(const JsonValue& line, BoardRun& run, std::string& error) {
    // The checks run in order of need: the frames are read first because they bound the counts,
    // and the counts before the series because they bound its points. `run` is filled in step by
    // step, so its contents mean nothing after a false return.
    uint64_t number = 0, seed = 0, frames = 0, counted = 0, released = 0, inFlight = 0, sum = 0;
    // At most one ball is released per frame: every count is within the frames.
    constexpr uint64_t FrameBound = uint64_t{1} << 62;
    const JsonValue* clock = line.member("emit_clock");
    if (!wholeNumber(line.member("run"), "run", MaxSeed, number, error) ||
        !wholeNumber(line.member("seed"), "seed", MaxSeed, seed, error) ||
        !wholeNumber(line.member("frames"), "frames", FrameBound, frames, error)) {
        return false;
    }
    const std::string inFrames =
        "the " + std::to_string(frames) + " frames run (a frame releases one ball at most)";
    if (!wholeNumber(line.member("balls_counted"), "balls_counted", frames, counted, error,
                     inFrames) ||
        !wholeNumber(line.member("balls_released"), "balls_released", frames, released, error,
                     inFrames) ||
        !wholeNumber(line.member("balls_in_flight"), "balls_in_flight", BallCapacity, inFlight,
                     error) ||
        !truthValue(line.member("stopped_at_frame_limit"), "stopped_at_frame_limit",
                    run.stoppedAtLimit, error) ||
        !truthValue(line.member("interrupted"), "interrupted", run.interrupted, error) ||
        !binCounts(line.member("bins"), true, run.counts, frames, inFrames, sum, error)) {
        return false;
    }
    // This also gives `run.emitClock` its value. It has to be read from the line because the line
    // cannot be written again without it.
    if (clock == nullptr || clock->kind != JsonValue::Kind::String ||
        !hexFloatValue(clock->text, run.emitClock)) {
        error = "\"emit_clock\" is not a float in %a notation";
        return false;
    }
    if (sum != counted) {
        error = "its bins add up to " + std::to_string(sum) + ", not its balls_counted " +
                std::to_string(counted);
        return false;
    }
    // A released ball can be counted, still in flight, or neither, so the two may add up to less
    // than the released balls but not to more.
    if (counted + inFlight > released) {
        error = "balls_counted " + std::to_string(counted) + " and balls_in_flight " +
                std::to_string(inFlight) + " are more than its balls_released " +
                std::to_string(released);
        return false;
    }
    run.number = static_cast<int>(number);
    run.seed = static_cast<uint32_t>(seed);
    run.frames = frames;
    run.total = static_cast<int64_t>(counted);
    run.released = static_cast<int64_t>(released);
    run.inFlight = static_cast<int64_t>(inFlight);
    const JsonValue* series = line.member("series");
    // A run line without a series is valid here. Whether the settings call for one shows when the
    // line is written again and compared.
    if (series == nullptr) {
        return true;
    }
    if (series->kind != JsonValue::Kind::Array) {
        error = "\"series\" is not a list";
        return false;
    }
    for (const JsonValue& item : series->items) {
        SeriesPoint point{};
        uint64_t balls = 0, pointSum = 0;
        if (!wholeNumber(item.member("balls"), "balls", counted, balls, error) ||
            !binCounts(item.member("counts"), false, point.counts, counted, "the run's count",
                       pointSum, error)) {
            error = "series: " + error;
            return false;
        }
        point.balls = static_cast<int64_t>(balls);
        // Points to the last point accepted, or null for the first one, which has nothing to grow
        // from.
        const SeriesPoint* before = run.series.empty() ? nullptr : &run.series.back();
        // Counts are cumulative, so a point must add up to its own "balls", have more balls than
        // the point before, and have no bin that shrinks or exceeds the run's final count. With a
        // final bin of 10, the values 4, 4, 9 pass for that bin; 4, 3 or 4, 11 do not.
        bool growing = pointSum == balls && (before == nullptr || point.balls > before->balls);
        for (int k = 0; k < BinCount; ++k) {
            growing = growing && point.counts[k] <= run.counts[k] &&
                      (before == nullptr || point.counts[k] >= before->counts[k]);
        }
        if (!growing) {
            error = "its series is not one of cumulative counts within the run's";
            return false;
        }
        run.series.push_back(point);
    }
    return true;
}

// The settings a summary names, checked as the command line would check them.
bool readSettings(const JsonValue& summary, Part& part, std::string& error) {
    const JsonValue* version = summary.member("version");
    const JsonValue* generator = summary.member("generator");
    const JsonValue* times = summary.member("frame_ms");
    // Checked before the other settings: the comparison later on is with text this build writes,
    // so a file from another version is refused here with a reason that explains itself.
    if (version == nullptr || version->kind != JsonValue::Kind::String ||
        version->text != PEGDROP_VERSION) {
        error = version == nullptr || version->kind != JsonValue::Kind::String
                    ? "the summary names no version"
                    : "written by pegdrop-sim " + printable(version->text, 40) + ", and this is " +
                          PEGDROP_VERSION + ", whose figures may differ";
        return false;
    }
    if (generator == nullptr || generator->kind != JsonValue::Kind::String || times == nullptr ||
        times->kind != JsonValue::Kind::Array || times->items.empty()) {
        error = "the summary names no generator or frame times";
        return false;
    }
    // The settings are turned back into arguments and given to parseOptions, so a summary passes
    // the same limits and combinations as a typed command. The first entry takes the place of the
    // program name.
    std::vector<std::string> args = {"pegdrop-sim", "--generator", generator->text};
    std::string list;
    for (const JsonValue& time : times->items) {
        uint64_t ms = 0;
        if (!wholeNumber(&time, "frame_ms", MaxSeed, ms, error)) {
            return false;
        }
        // Builds the comma-separated form of the option: frame times 16 and 17 become "16,17".
        list += (list.empty() ? "" : ",") + std::to_string(ms);
    }
    args.insert(args.end(), {"--frame-ms-list", list});
    // These members are optional: one that is missing adds no argument, and parseOptions decides
    // what its absence means.
    for (const char* name : {"frames", "balls", "max_frames", "every"}) {
        if (const JsonValue* value = summary.member(name)) {
            uint64_t number = 0;
            if (!wholeNumber(value, name, UINT64_MAX, number, error)) {
                return false;
            }
            args.push_back(std::string("--") + name);
            // Member names use underscores and options use hyphens: "--max_frames" becomes
            // "--max-frames". This is done before the value is pushed, while the name is still the
            // last argument.
            std::replace(args.back().begin(), args.back().end(), '_', '-');
            args.push_back(std::to_string(number));
        }
    }
    // The pointers refer to the strings inside `args`, so `args` must not change from here until
    // parseOptions returns.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::string why;
    if (!parseOptions(static_cast<int>(argv.size()), argv.data(), part.settings, why)) {
        error = "its settings are not a command line of this runner: " + why;
        return false;
    }
    // Written from the parsed options and not copied from the file, so the same settings give the
    // same text whatever the file looked like.
    part.settingsText = jsonlSettings(part.settings);
    return true;
}

bool readSummary(const JsonValue& line, Part& part, std::string& error) {
    const JsonValue* summary = line.member("summary");
    uint64_t runs = 0, first = 0, last = 0;
    if (summary == nullptr || summary->kind != JsonValue::Kind::Object ||
        !wholeNumber(summary->member("runs"), "runs", MaxSeed + 1, runs, error) ||
        !wholeNumber(summary->member("first_seed"), "first_seed", MaxSeed, first, error) ||
        !wholeNumber(summary->member("last_seed"), "last_seed", MaxSeed, last, error)) {
        error = summary == nullptr ? "no \"summary\"" : error;
        return false;
    }
    // The member may be left out, and `part.interrupted` then stays false.
    if (const JsonValue* interrupted = summary->member("interrupted")) {
        if (!truthValue(interrupted, "interrupted", part.interrupted, error)) {
            return false;
        }
    }
    part.runs = runs;
    part.firstSeed = static_cast<uint32_t>(first);
    part.lastSeed = static_cast<uint32_t>(last);
    return readSettings(*summary, part, error);
}

// Where two trees first differ: "" when they do not.
std::string firstDifference(const JsonValue& want, const JsonValue& got, const std::string& at) {
    // Walks both trees together and returns at the first mismatch, with `at` growing into a path
    // such as summary.bins[3].count for the message. An empty path stands for the whole line.
    const std::string here = at.empty() ? "the line" : quote(at);
    if (want.kind != got.kind) {
        return here + " is not of the kind pegdrop-sim writes";
    }
    if (want.kind == JsonValue::Kind::Object) {
        // Members are compared by position, so the same names in another order count as a
        // difference. The loop runs to the longer of the two lists, so that a missing or an extra
        // member at the end is found too.
        for (size_t i = 0; i < want.members.size() || i < got.members.size(); ++i) {
            if (i == got.members.size() || i == want.members.size() ||
                want.members[i].first != got.members[i].first) {
                return i == got.members.size()
                           ? here + " ends before " + quote(want.members[i].first)
                       : i == want.members.size()
                           ? here + " has " + quote(got.members[i].first) + " past its end"
                           : here + " has " + quote(got.members[i].first) + " where " +
                                 quote(want.members[i].first) + " belongs";
            }
            const std::string name = (at.empty() ? "" : at + ".") + got.members[i].first;
            const std::string inner =
                firstDifference(want.members[i].second, got.members[i].second, name);
            if (!inner.empty()) {
                return inner;
            }
        }
        return "";
    }
    if (want.kind == JsonValue::Kind::Array) {
        // The lengths must match before the loop, which uses one index for both lists.
        if (want.items.size() != got.items.size()) {
            return here + " has " + std::to_string(got.items.size()) + " items, not " +
                   std::to_string(want.items.size());
        }
        for (size_t i = 0; i < want.items.size(); ++i) {
            const std::string inner =
                firstDifference(want.items[i], got.items[i], at + "[" + std::to_string(i) + "]");
            if (!inner.empty()) {
                return inner;
            }
        }
        return "";
    }
    // Numbers, strings and truth values arrive here. Numbers are compared as written, so the same
    // value in another notation is a difference.
    if (want.text != got.text || want.truth != got.truth) {
        return here + " is not what the line's counts and the study's settings give";
    }
    return "";
}

// The line as pegdrop-sim writes it, `want` (with its line end), against the
// line read.
bool sameLine(const std::string& want, const std::string& got, const JsonValue& read,
              std::string& error) {
    // The usual case is settled by comparing bytes: the written line must be the read one plus its
    // line end. The trees are needed for the error message alone, so `want` is parsed after a
    // mismatch and not before.
    if (want.size() == got.size() + 1 && want.back() == '\n' &&
        want.compare(0, got.size(), got) == 0) {
        return true;
    }
    JsonValue wanted;
    std::string ignored;
    readJson(want, wanted, ignored);
    error = firstDifference(wanted, read, "");
    // Equal trees from unequal text mean that the content agrees and the difference lies in how it
    // is written.
    if (error.empty()) {
        error = "not spaced, or its numbers not written, as pegdrop-sim writes them";
    }
    return false;
}

// The settings' own checks of one run: its frames, its target, its series.
bool fitsSettings(const BoardRun& run, const RunOptions& settings, std::string& error) {
    // A study by frames runs an exact number of them, so there is no frame limit to stop at. One
    // by balls ends at its target or at the limit, whichever comes first.
    if (settings.countFrames) {
        if (run.frames != settings.frames || run.stoppedAtLimit) {
            error = "run " + std::to_string(run.number) + " ran " + std::to_string(run.frames) +
                    " frames, and its summary's settings are --frames " +
                    std::to_string(settings.frames);
            return false;
        }
    } else {
        const uint64_t limit = frameLimit(settings);
        // With --balls 100 and a limit of 5000 frames, 100 balls after 4000 frames is a proper
        // end, and so is 90 balls at frame 5000 with the limit flag set. 90 balls at frame 4000 is
        // refused unless the run was interrupted.
        const bool short_ = run.total < int64_t{settings.balls};
        if (run.frames > limit || run.stoppedAtLimit != (short_ && run.frames == limit) ||
            (short_ && !run.stoppedAtLimit && !run.interrupted)) {
            error = "run " + std::to_string(run.number) + " counted " + std::to_string(run.total) +
                    " balls in " + std::to_string(run.frames) + " frames, which --balls " +
                    std::to_string(settings.balls) + " --max-frames " + std::to_string(limit) +
                    " does not end with";
            return false;
        }
    }
    if (settings.every != 0) {
        int64_t mark = 0;
        for (const SeriesPoint& point : run.series) {
            // A point is due when the count reaches the next multiple of `every`, but several
            // balls may land together and overshoot it. With every = 100, a point at 103 sets the
            // mark to 100, so the next must have at least 200; one at 310 sets it to 300, and the
            // next needs 400.
            if (point.balls < mark + int64_t{settings.every}) {
                error =
                    "its series is not taken every " + std::to_string(settings.every) + " balls";
                return false;
            }
            mark = point.balls / settings.every * settings.every;
        }
    }
    return true;
}

Reference referenceOf(const BoardShares& board) {
    // Without the board's own shares, the comparison falls back to the ideal reference. The choice
    // affects the summary's figures, so readPart and mergeInputs both make it here.
    if (!board.available) {
        return idealReference();
    }
    Reference reference{"board", "this board's own distribution", {}};
    std::copy(board.share, board.share + BinCount, reference.share);
    return reference;
}

bool readPart(LineInput& input, Part& part, const MergeWorld& world, std::string& error) {
    part.path = input.name();
    // The run lines and their trees are held until the end of the file, because the settings
    // needed to check them come in the summary, the last line. Both lists share their index with
    // part.boards.
    std::vector<std::string> runLines;
    std::vector<JsonValue> runTrees;
    std::string line, summaryLine;
    JsonValue summaryTree;
    size_t summaryAt = 0;
    while (input.next(line)) {
        const std::string where = part.path + ":" + std::to_string(input.lineNumber()) + ": ";
        // `summaryAt` is 0 until the summary has been read, so it also serves as the flag that one
        // was found. A second summary is refused here like any other line after it.
        if (summaryAt != 0) {
            error = where + "a line after the summary";
            return false;
        }
        JsonValue tree;
        std::string why;
        if (!readJson(line, tree, why)) {
            error = where + why;
            return false;
        }
        // "record" has to be the first member, not merely present, as that is where the writer
        // puts it.
        const JsonValue* record = tree.kind == JsonValue::Kind::Object && !tree.members.empty() &&
                                          tree.members[0].first == "record"
                                      ? &tree.members[0].second
                                      : nullptr;
        const bool isRun = record != nullptr && record->text == "run";
        if (record == nullptr || record->kind != JsonValue::Kind::String ||
            (!isRun && record->text != "summary")) {
            error = where + "not a run or summary line of pegdrop-sim --format jsonl";
            return false;
        }
        if (isRun) {
            BoardRun run;
            if (!readRun(tree, run, why)) {
                error = where + why;
                return false;
            }
            part.boards.push_back(std::move(run));
            part.lineOf.push_back(input.lineNumber());
            runLines.push_back(line);
            runTrees.push_back(std::move(tree));
        } else {
            if (!readSummary(tree, part, why)) {
                error = where + why;
                return false;
            }
            summaryAt = input.lineNumber();
            summaryLine = line;
            summaryTree = std::move(tree);
        }
    }
    // The loop ends the same way at the end of the file and on a read error, so the error is
    // looked at first; otherwise a failed read would be reported as a missing summary.
    if (!input.error().empty()) {
        error = input.error();
        return false;
    }
    const std::string where = part.path + ":" + std::to_string(summaryAt) + ": ";
    if (summaryAt == 0) {
        error = part.path + " has no summary line (the run that wrote it did not finish)";
        return false;
    }
    if (part.interrupted) {
        error = part.path + " is from an interrupted run (its last run is not whole)";
        return false;
    }
    // Worked out in 64 bits, since seeds 0 to 4294967295 span 4294967296, too many for a uint32_t.
    // If the first seed is above the last, the subtraction wraps, and the order test in the
    // condition below refuses it.
    const uint64_t span = uint64_t{part.lastSeed} - part.firstSeed + 1;
    bool consecutive =
        part.boards.size() == part.runs && part.firstSeed <= part.lastSeed && span == part.runs;
    for (size_t i = 0; consecutive && i < part.boards.size(); ++i) {
        // Run i must have seed firstSeed + i, which rules out duplicates, gaps and shuffled lines
        // in one test. As the span is at least 1, a file without runs does not get this far.
        consecutive = part.boards[i].seed == part.firstSeed + i;
    }
    if (!consecutive) {
        error = part.path + ": its runs are not the seeds its summary names";
        return false;
    }
    const BoardShares board = world.board(part.settings);
    std::vector<RunTally> tallies;
    for (size_t i = 0; i < part.boards.size(); ++i) {
        BoardRun& run = part.boards[i];
        const std::string at = part.path + ":" + std::to_string(part.lineOf[i]) + ": ";
        std::string why;
        if (run.interrupted) {
            error = at + "run " + std::to_string(run.number) +
                    " was interrupted, and its summary says the study was not";
            return false;
        }
        // readRun does not set this, because it follows from the frame times and the number of
        // frames. It is filled in before the run is written again and tallied.
        run.frameSeconds = frameSecondsOf(part.settings.frameTimes, run.frames);
        // fitsSettings goes first since it can say what is wrong with the run itself; sameLine
        // then covers the figures derived from it.
        if (!fitsSettings(run, part.settings, why) ||
            !sameLine(jsonlRun(part.settings, run, board), runLines[i], runTrees[i], why)) {
            error = at + why;
            return false;
        }
        tallies.push_back(tallyOf(run));
        if (i == 0) {
            // Moved out after the comparison above, which still needed the text. It is kept for
            // the replay in mergeInputs.
            part.firstLine = std::move(runLines[0]);
        }
        // The text has served its purpose, and a study can have very many runs, so its memory is
        // given back as the loop goes on.
        runLines[i].clear();
        runLines[i].shrink_to_fit();
    }
    // Summed here first: the summary adds them up in 64 bits.
    for (int k = 0; k < BinCount; ++k) {
        int64_t pooled = 0;
        for (const RunTally& tally : tallies) {
            // The builtin returns true when the sum does not fit, where a plain signed addition
            // would be undefined behaviour.
            if (__builtin_add_overflow(pooled, tally.counts[k], &pooled)) {
                error = part.path + ": its runs count more than 9223372036854775807 balls in bin " +
                        std::to_string(k);
                return false;
            }
        }
    }
    std::string why;
    // The summary is made afresh from the checked runs, so figures in the file that do not follow
    // from its run lines are found by the comparison.
    const StudySummary summary = summarise(tallies, referenceOf(board));
    if (!sameLine(jsonlSummary(part.settingsText, summary), summaryLine, summaryTree, why)) {
        error = where + why;
        return false;
    }
    return true;
}

} // namespace

bool mergeInputs(std::vector<LineInput*>& inputs, RunOptions::Format format,
                 const MergeWorld& world, const std::function<void(const std::string&)>& write,
                 std::string& error) {
    // The lines name the bins' edges, which the pegs' layout gives.
    layoutPegs();
    std::vector<Part> parts(inputs.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!readPart(*inputs[i], parts[i], world, error)) {
            return false;
        }
        // Comparing with the first file is enough: files equal to it are equal to one another. For
        // i = 0 the test compares the file with itself.
        if (parts[i].settingsText != parts[0].settingsText) {
            error = parts[0].path + " and " + parts[i].path +
                    " are not of one study: their settings differ";
            return false;
        }
    }
    // The files may be named in whatever order. Sorting by first seed means that only neighbours
    // need comparing below, and that the runs are pooled and written in seed order.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.firstSeed < b.firstSeed; });
    for (size_t i = 1; i < parts.size(); ++i) {
        const Part &before = parts[i - 1], &after = parts[i];
        // Files with seeds 1 to 100 and 51 to 150 are reported as sharing 51 to 100. The smaller
        // last seed is used because one range can lie wholly inside the other.
        if (after.firstSeed <= before.lastSeed) {
            error = "seeds " + std::to_string(after.firstSeed) + " to " +
                    std::to_string(std::min(before.lastSeed, after.lastSeed)) + " are in both " +
                    before.path + " and " + after.path;
            return false;
        }
        // Seeds 1 to 100 followed by 201 to 300 leave 101 to 200 missing. The + 1 cannot wrap
        // here: if the earlier file ended at the largest seed, the overlap test above would
        // already have refused the later one.
        if (after.firstSeed != before.lastSeed + 1) {
            error = "seeds " + std::to_string(before.lastSeed + 1) + " to " +
                    std::to_string(after.firstSeed - 1) + " are in none of the files";
            return false;
        }
    }
    std::vector<RunTally> tallies;
    int64_t pooled[BinCount] = {};
    for (const Part& part : parts) {
        for (const BoardRun& run : part.boards) {
            tallies.push_back(tallyOf(run));
            for (int k = 0; k < BinCount; ++k) {
                // Files that fit one by one can still overflow together, so the pooled counts are
                // tested again over all the runs before summarise adds them up.
                if (__builtin_add_overflow(pooled[k], run.counts[k], &pooled[k])) {
                    error = "the files count more than 9223372036854775807 balls in bin " +
                            std::to_string(k) + ", more than the summary can add up";
                    return false;
                }
            }
        }
    }
    // The first file's settings stand for the whole study, as the texts were found equal when the
    // files were read.
    const RunOptions& settings = parts[0].settings;
    // A file's lines agree with its summary: the first run, run again with
    // those settings, shows that the runs were made with them.
    for (const Part& part : parts) {
        if (!world.replay || part.boards.empty()) {
            continue;
        }
        ProgressLine quiet(settings, false);
        // One run for each file is played again, not the whole study, so the cost grows with the
        // number of files and not with the runs. The null and the quiet progress line keep it from
        // being an ordinary, reported run.
        BoardRun again = runBoard(settings, 1, part.firstSeed, nullptr, quiet);
        const BoardShares board = world.board(settings);
        JsonValue read;
        std::string ignored, why;
        readJson(part.firstLine, read, ignored);
        if (!sameLine(jsonlRun(settings, again, board), part.firstLine, read, why)) {
            error = part.path + ":" + std::to_string(part.lineOf[0]) + ": run 1 (seed " +
                    std::to_string(part.firstSeed) + "), run again with its summary's settings, " +
                    "gives another line: " + why;
            return false;
        }
    }
    // Every check is done: what follows is written as it is made.
    const BoardShares board = world.board(settings);
    if (format == RunOptions::Format::Jsonl) {
        int number = 0;
        for (Part& part : parts) {
            for (BoardRun& run : part.boards) {
                // Each file numbers its own runs, so they are numbered again across the study:
                // after a file of 100 runs, the next file's first run becomes 101. The lines are
                // written anew for this reason and not copied.
                run.number = ++number;
                write(jsonlRun(settings, run, board));
            }
        }
    }
    const StudySummary summary = summarise(tallies, referenceOf(board));
    // In the other formats the run lines are left out and the result is the readable summary
    // alone.
    write(format == RunOptions::Format::Jsonl ? jsonlSummary(parts[0].settingsText, summary)
                                              : summaryText(summary));
    return true;
}

int mergeStudy(const RunOptions& options, Sink& report) {
    // Given its full size at once, because `inputs` holds pointers to its elements and a vector
    // that grew would move them.
    std::vector<LineInput> files(options.merge.size());
    std::vector<LineInput*> inputs;
    for (size_t i = 0; i < files.size(); ++i) {
        // Every file is opened before the first is read, so a wrong path is reported before time
        // is spent on checking the others.
        if (!files[i].open(options.merge[i])) {
            std::fprintf(stderr, "pegdrop-sim: --merge: %s\n", files[i].error().c_str());
            return 2;
        }
        inputs.push_back(&files[i]);
    }
    MergeWorld world;
    // mergeInputs asks for the shares once for each file and again for the result, so the lookup
    // goes through the cache. The lambda holds `options` by reference, which is fine as `world`
    // does not outlive this call.
    world.board = [&](const RunOptions& settings) {
        return cachedBoardShares(settings.frameTimes, settings.generator, boardJobs(options));
    };
    std::string error;
    if (!mergeInputs(
            inputs, options.format, world, [&](const std::string& text) { report.write(text); },
            error)) {
        std::fprintf(stderr, "pegdrop-sim: --merge: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
