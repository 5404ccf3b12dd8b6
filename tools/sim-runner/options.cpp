#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint64_t MaxUint32 = 4294967295u;
constexpr uint64_t MaxInt32 = 2147483647u;
constexpr uint64_t MaxFrameCount = 1000000000000000u;
constexpr uint64_t MaxRuns = 1000000u;
constexpr uint64_t MaxJobs = 1024u;
constexpr uint64_t MaxRangeRows = 10000u;

// A value as the error quotes it: an argument can be any length, the error
// stays one readable line. The cut falls between characters, not inside one.
std::string quoted(const std::string& text) {
    constexpr size_t MaxQuoted = 60;
    if (text.size() <= MaxQuoted) {
        return "'" + text + "'";
    }
    size_t cut = MaxQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
        --cut; // a UTF-8 continuation byte
    }
    return "'" + text.substr(0, cut) + "'... (" + std::to_string(text.size()) + " characters)";
}

// Only plain decimal digits: no sign, no spaces, no other base.
bool parseNumber(const std::string& option, const std::string& text, uint64_t low, uint64_t high,
                 uint64_t& value, std::string& error) {
    const bool digitsOnly =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // A minus before a number other than zero says what is wrong more plainly;
    // "-0" is just a sign that does not belong, like "+5".
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of("0123456789", 1) == std::string::npos &&
        text.find_first_not_of('0', 1) != std::string::npos) {
        error = option + ": " + quoted(text) + " is negative";
        return false;
    }
    if (!digitsOnly) {
        error = option + ": " + quoted(text) + " is not a plain decimal number";
        return false;
    }
    uint64_t result = 0;
    bool overflow = false;
    for (char digit : text) {
        const uint64_t d = static_cast<uint64_t>(digit - '0');
        if (result > (UINT64_MAX - d) / 10) {
            overflow = true;
            break;
        }
        result = result * 10 + d;
    }
    if (!overflow && result < low) {
        error = option + ": " + quoted(text) + " is too small; it must be at least " +
                std::to_string(low);
        return false;
    }
    if (overflow || result > high) {
        error = option + ": " + quoted(text) + " is out of range (" + std::to_string(low) + " to " +
                std::to_string(high) + ")";
        return false;
    }
    value = result;
    return true;
}

// --frame-ms A:B or A:B:STEP, the frame times A, A + STEP, ... up to B.
bool parseFrameRange(const std::string& text, RunOptions& options, std::string& error) {
    const size_t first = text.find(':'), second = text.find(':', first + 1);
    const std::string step = second == std::string::npos ? "1" : text.substr(second + 1);
    uint64_t a = 0, b = 0, by = 0;
    if (!parseNumber("--frame-ms", text.substr(0, first), 0, MaxUint32, a, error) ||
        !parseNumber("--frame-ms", text.substr(first + 1, second - first - 1), 0, MaxUint32, b,
                     error) ||
        !parseNumber("--frame-ms", step, 1, MaxUint32, by, error)) {
        return false;
    }
    if (b < a) {
        error = "--frame-ms: the range " + quoted(text) + " ends before it starts";
        return false;
    }
    if ((b - a) / by + 1 > MaxRangeRows) {
        error = "--frame-ms: the range " + quoted(text) + " has more than " +
                std::to_string(MaxRangeRows) + " frame times";
        return false;
    }
    options.frameTimes.assign(1, static_cast<uint32_t>(a));
    options.rangeLast = static_cast<uint32_t>(b);
    options.rangeStep = static_cast<uint32_t>(by);
    return true;
}

bool parseFrameTimes(const std::string& text, std::vector<uint32_t>& times, std::string& error) {
    times.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (item.empty()) {
            error = "--frame-ms-list: empty entry in " + quoted(text);
            return false;
        }
        uint64_t value = 0;
        if (!parseNumber("--frame-ms-list", item, 0, MaxUint32, value, error)) {
            return false;
        }
        times.push_back(static_cast<uint32_t>(value));
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

// --against: frame-time lists separated by "/", each as --frame-ms-list takes it.
bool parseAgainst(const std::string& text, std::vector<std::vector<uint32_t>>& lists,
                  std::string& error) {
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        std::vector<uint32_t> times;
        if (!parseFrameTimes(text.substr(start, slash == std::string::npos ? slash : slash - start),
                             times, error)) {
            error = "--against: " + error;
            return false;
        }
        lists.push_back(times);
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// --power runs no board, and --against belongs to it.
bool powerOptionsFit(const RunOptions& options, bool againstGiven,
                     std::initializer_list<bool> runGiven, std::string& error) {
    if (againstGiven && !options.power) {
        error = "--against only applies to --power";
        return false;
    }
    if (!options.power) {
        return true;
    }
    bool anyRunOption = options.dump || options.boardOnly || options.rangeStep != 0;
    for (bool given : runGiven) {
        anyRunOption = anyRunOption || given;
    }
    if (anyRunOption) {
        error = "--power takes only the frame times, --generator, --against, --jobs, --format "
                "and --output: it runs no board";
        return false;
    }
    if (options.format == RunOptions::Format::Jsonl) {
        error = "--power writes text, csv or json";
        return false;
    }
    return true;
}

bool oneOf(const std::string& option, const std::string& text,
           std::initializer_list<const char*> choices, int& index, std::string& error) {
    index = 0;
    std::string list;
    for (const char* choice : choices) {
        if (text == choice) {
            return true;
        }
        list += (list.empty() ? "" : ", ") + std::string(choice);
        ++index;
    }
    error = option + ": " + quoted(text) + " is not one of " + list;
    return false;
}

// A --balls run needs time to pass: with every frame 0 ms long no ball falls.
bool framesStandStill(const RunOptions& options, std::string& error) {
    for (uint32_t ms : options.frameTimes) {
        if (ms != 0) {
            return false;
        }
    }
    error = "every frame time is 0 ms: no ball would ever fall, so a --balls run could not end "
            "(--frames runs still frames)";
    return true;
}

} // namespace

bool loadFrameTimes(RunOptions& options, std::string& error) {
    if (options.frameFile.empty()) {
        return true;
    }
    const std::string& path = options.frameFile;
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "--frame-ms-file: cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    options.frameTimes.clear();
    const std::string where = "--frame-ms-file " + name + ":";
    long line = 1;
    std::string item;
    bool ok = true;
    // Commas, spaces, tabs and line ends all separate; commas may not stand
    // empty between two others ("16,,17").
    bool afterComma = false;
    auto take = [&]() {
        if (item.empty()) {
            return true;
        }
        uint64_t value = 0;
        std::string why;
        if (!parseNumber("frame time", item, 0, MaxUint32, value, why)) {
            error = where + std::to_string(line) + ": " + why.substr(why.find(": ") + 2);
            return false;
        }
        options.frameTimes.push_back(static_cast<uint32_t>(value));
        item.clear();
        afterComma = false;
        return true;
    };
    for (int c; ok && (c = std::fgetc(file)) != EOF;) {
        if (c == ',') {
            if (item.empty() && (afterComma || options.frameTimes.empty())) {
                error = where + std::to_string(line) + ": empty entry";
                ok = false;
                break;
            }
            ok = take();
            afterComma = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ok = take();
            line += c == '\n';
        } else {
            item += static_cast<char>(c);
        }
    }
    if (ok && std::ferror(file)) {
        error = "--frame-ms-file: cannot read " + name + ": " + std::strerror(errno);
        ok = false;
    }
    ok = ok && take();
    if (ok && afterComma) {
        error = where + std::to_string(line) + ": empty entry at the end";
        ok = false;
    }
    if (!standardInput) {
        std::fclose(file);
    }
    if (ok && options.frameTimes.empty()) {
        error = "--frame-ms-file " + name + ": no frame times";
        ok = false;
    }
    // --board-only runs no board: it says why the distribution is not available.
    return ok && (options.countFrames || options.boardOnly || options.power ||
                  !framesStandStill(options, error));
}

const char* usageText() {
    return "usage: pegdrop-sim [--seed N] [--frame-ms MS | --frame-ms-list A,B,... |\n"
           "                   --frame-ms-file FILE]\n"
           "                   [--frames N | --balls N [--max-frames N]]\n"
           "                   [--generator common|crt] [--runs N] [--every K]\n"
           "                   [--jobs N] [--format text|csv|json|jsonl] [--output FILE]\n"
           "                   [--balls-out FILE] [--svg FILE] [--dump] [--help]\n"
           "       pegdrop-sim --merge FILE... [--format text|jsonl] [--output FILE]\n"
           "       pegdrop-sim --board-only [--frame-ms MS | --frame-ms A:B[:STEP] |\n"
           "                   --frame-ms-list A,B,... | --frame-ms-file FILE]\n"
           "                   [--generator NAME] [--jobs N] [--format FORMAT] [--output FILE]\n"
           "                   [--svg FILE]\n"
           "       pegdrop-sim --power [frame times] [--against LIST/LIST/...]\n"
           "                   [--generator NAME] [--jobs N] [--format FORMAT] [--output FILE]\n"
           "       pegdrop-sim --version\n"
           "Runs the bean machine without a window, frame by frame, and prints the bins\n"
           "beside this board's own distribution and that of an ideal board.\n"
           "  --seed N              seed of the generator (default: the current time)\n"
           "  --frame-ms MS         every frame lasts MS milliseconds (default 16)\n"
           "  --frame-ms-list A,... frame times in milliseconds, used in turn\n"
           "  --frame-ms-file FILE  the same, read from FILE ('-': standard input);\n"
           "                        numbers separated by commas, spaces or line ends\n"
           "  --frames N            run N frames\n"
           "  --balls N             run until N balls are counted in the bins (default\n"
           "                        1000), to the end of the frame in which the count\n"
           "                        reaches N: that frame may count a few more\n"
           "  --max-frames N        give up a --balls run after N frames\n"
           "                        (default 100000 + 1000 per ball)\n"
           "  --generator NAME      common (default): the 32-bit Windows C runtime's\n"
           "                        generator, the same board for a seed on every build;\n"
           "                        crt: this build's C library, as the window program\n"
           "  --runs N              N boards from seeds S, S + 1, ... (S: --seed), each\n"
           "                        reported, then each bin's mean share across them\n"
           "  --every K             also the counts after every K balls counted\n"
           "  --jobs N              threads: N boards of --runs side by side, and this\n"
           "                        board's distribution on N (default: one per core;\n"
           "                        one board at a time with --generator crt or\n"
           "                        --balls-out); the report is the same for every N\n"
           "  --format FORMAT       text (default), csv, json or jsonl (one JSON object\n"
           "                        per run, in seed order, then the summary)\n"
           "  --output FILE         write the report to FILE instead of standard output\n"
           "  --balls-out FILE      one CSV row per ball released, to FILE\n"
           "  --svg FILE            the histogram as an SVG picture, to FILE\n"
           "  --dump                after the last frame, print the emission clock and\n"
           "                        every slot of the pool\n"
           "  --merge FILE...       join the jsonl files of one study's seed ranges: the\n"
           "                        summary (text) or the whole study (jsonl), as one\n"
           "                        run over all the seeds gives it\n"
           "  --board-only          run no board: print this board's own distribution at\n"
           "                        the frame times; --frame-ms A:B[:STEP] gives one row\n"
           "                        for each of A, A + STEP, ... up to B (--svg: a chart)\n"
           "  --power               run no board: the balls a chi-square test at 5 % needs\n"
           "                        for 80 % power to tell this board from the ideal, from\n"
           "                        the other generator and from each --against list\n"
           "                        (default: 1 ms either side of a single frame time)\n"
           "  --help                print this text\n"
           "  --version             print the version\n"
           "Numbers are decimal; times and the seed go up to 4294967295. A FILE of '-' is\n"
           "standard output. A file is written whole or not at all, keeping its mode; a\n"
           "link's target is written; a device, FIFO or pipe is written into directly. A\n"
           "folder or a file that cannot be written is refused before the run.\n"
           "Each bin's share comes with its 95 % interval (Wilson). This board's own\n"
           "distribution is computed, not sampled: a ball from every drop position the\n"
           "generator gives, weighted by how often it gives it, alone on the board at\n"
           "the run's frame times; the reports test the counts against it (chi-square\n"
           "and G) and against the ideal board. A p below 1e-300 is printed from its\n"
           "logarithm. Balls that leave past the outer edges are counted apart.\n"
           "What the runs measure: the balls of this board bounce off the pegs with\n"
           "damping and roll; they are not coin flips, and the spread is narrower than\n"
           "that of an ideal board, where each of the six rows below the top peg sends\n"
           "a ball left or right with probability 1/2 (Binomial(6, 1/2): 1.6 9.4 23.4\n"
           "31.2 23.4 9.4 1.6 %, standard deviation 1.225 bins). Seed 7, 100000 balls:\n"
           "0.2 4.3 24.1 42.2 24.6 4.4 0.2 %, standard deviation 0.932, chi-square\n"
           "11722 on 6 degrees of freedom against the ideal board, 7.5 (p 0.27) against\n"
           "this board's own. The board advances one step per frame by the frame's\n"
           "time, so the shape depends on it: this board's centre share is 0.451 at\n"
           "1 ms frames, 0.469 at 4, 0.425 at 16, 0.383 at 50 and 0.564 at 100\n"
           "(--board-only --frame-ms 1:100 shows every one).\n"
           "A run of more than two seconds shows its progress on standard error, when\n"
           "that is a terminal. Ctrl+C (SIGINT), SIGTERM or SIGHUP ends the current\n"
           "frame and writes every output as an interrupted run; a second one ends at\n"
           "once. Either way no temporary file is left.\n"
           "Exit codes: 0 done, 1 an output could not be written, 2 bad command line,\n"
           "3 frame limit reached; interrupted: 130 (SIGINT), 143 (SIGTERM), 129 (SIGHUP).\n";
}

uint64_t frameLimit(const RunOptions& options) {
    return options.maxFrames != 0 ? options.maxFrames : 100000u + 1000u * uint64_t{options.balls};
}

bool parseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    bool frameMsGiven = false, listGiven = false, framesGiven = false, ballsGiven = false,
         maxGiven = false, generatorGiven = false, formatGiven = false, outputGiven = false,
         fileGiven = false, everyGiven = false, ballsOutGiven = false, svgGiven = false,
         jobsGiven = false, againstGiven = false;
    std::string boardOption; // the first option that only a run takes, for --merge
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--merge") {
            if (!options.merge.empty()) {
                error = "--merge given twice";
                return false;
            }
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                options.merge.push_back(argv[++i]);
            }
            if (options.merge.empty()) {
                error = "--merge needs the files of the study";
                return false;
            }
            continue;
        }
        if (boardOption.empty() && option != "--format" && option != "--output" &&
            option != "--help" && option != "--version") {
            boardOption = option;
        }
        // --help is noted and the rest still read: a command line with a
        // mistake is refused wherever --help stands, with the usage shown.
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        if (option == "--dump") {
            options.dump = true;
            continue;
        }
        if (option == "--board-only") {
            options.boardOnly = true;
            continue;
        }
        if (option == "--power") {
            options.power = true;
            continue;
        }
        bool* given = nullptr;
        if (option == "--seed") {
            given = &options.seedGiven;
        } else if (option == "--frame-ms") {
            given = &frameMsGiven;
        } else if (option == "--frame-ms-list") {
            given = &listGiven;
        } else if (option == "--frames") {
            given = &framesGiven;
        } else if (option == "--balls") {
            given = &ballsGiven;
        } else if (option == "--max-frames") {
            given = &maxGiven;
        } else if (option == "--generator") {
            given = &generatorGiven;
        } else if (option == "--format") {
            given = &formatGiven;
        } else if (option == "--output") {
            given = &outputGiven;
        } else if (option == "--frame-ms-file") {
            given = &fileGiven;
        } else if (option == "--runs") {
            given = &options.runsGiven;
        } else if (option == "--every") {
            given = &everyGiven;
        } else if (option == "--balls-out") {
            given = &ballsOutGiven;
        } else if (option == "--svg") {
            given = &svgGiven;
        } else if (option == "--jobs") {
            given = &jobsGiven;
        } else if (option == "--against") {
            given = &againstGiven;
        } else {
            error = "unknown option " + quoted(option);
            return false;
        }
        if (*given) {
            error = option + " given twice";
            return false;
        }
        *given = true;
        if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
            error = option + " needs a value";
            return false;
        }
        const std::string text = argv[++i];
        uint64_t value = 0;
        bool ok = true;
        if (option == "--seed") {
            ok = parseNumber(option, text, 0, MaxUint32, value, error);
            options.seed = static_cast<uint32_t>(value);
        } else if (option == "--frame-ms" && text.find(':') != std::string::npos) {
            ok = parseFrameRange(text, options, error);
        } else if (option == "--frame-ms") {
            ok = parseNumber(option, text, 0, MaxUint32, value, error);
            options.frameTimes.assign(1, static_cast<uint32_t>(value));
        } else if (option == "--frame-ms-list") {
            ok = parseFrameTimes(text, options.frameTimes, error);
        } else if (option == "--frames") {
            ok = parseNumber(option, text, 1, MaxFrameCount, value, error);
            options.frames = value;
        } else if (option == "--balls") {
            ok = parseNumber(option, text, 1, MaxInt32, value, error);
            options.balls = static_cast<uint32_t>(value);
        } else if (option == "--generator") {
            int index = 0;
            ok = oneOf(option, text, {"common", "crt"}, index, error);
            options.generator = index == 0 ? Generator::Common : Generator::Crt;
        } else if (option == "--format") {
            int index = 0;
            ok = oneOf(option, text, {"text", "csv", "json", "jsonl"}, index, error);
            options.format = static_cast<RunOptions::Format>(index);
        } else if (option == "--output" || option == "--balls-out" || option == "--svg" ||
                   option == "--frame-ms-file") {
            if (text.empty()) {
                error = option + ": the file name is empty";
                ok = false;
            }
            (option == "--output"      ? options.output
             : option == "--balls-out" ? options.ballsOut
             : option == "--svg"       ? options.svg
                                       : options.frameFile) = text;
        } else if (option == "--runs") {
            ok = parseNumber(option, text, 1, MaxRuns, value, error);
            options.runs = static_cast<uint32_t>(value);
        } else if (option == "--every") {
            ok = parseNumber(option, text, 1, MaxInt32, value, error);
            options.every = static_cast<uint32_t>(value);
        } else if (option == "--jobs") {
            ok = parseNumber(option, text, 1, MaxJobs, value, error);
            options.jobs = static_cast<unsigned>(value);
        } else if (option == "--against") {
            ok = parseAgainst(text, options.against, error);
        } else {
            ok = parseNumber(option, text, 1, MaxFrameCount, value, error);
            options.maxFrames = value;
        }
        if (!ok) {
            return false;
        }
    }
    if (!options.merge.empty()) {
        if (!boardOption.empty()) {
            error = "--merge takes only --format and --output, not " + boardOption +
                    ": the study's settings come from its files";
            return false;
        }
        if (options.format != RunOptions::Format::Text &&
            options.format != RunOptions::Format::Jsonl) {
            error = "--merge writes the summary as text or the whole study as jsonl";
            return false;
        }
    }
    if (frameMsGiven && listGiven) {
        error = "--frame-ms and --frame-ms-list exclude each other";
        return false;
    }
    if (fileGiven && (frameMsGiven || listGiven)) {
        error = std::string("--frame-ms-file and ") +
                (frameMsGiven ? "--frame-ms" : "--frame-ms-list") + " exclude each other";
        return false;
    }
    if (options.runs > 1 && uint64_t{options.seed} + options.runs - 1 > MaxUint32) {
        error = "--runs: the seeds from " + std::to_string(options.seed) + " would pass " +
                std::to_string(MaxUint32);
        return false;
    }
    // Two outputs that are one file are found by what they name (main.cpp).
    if (framesGiven && ballsGiven) {
        error = "--frames and --balls exclude each other";
        return false;
    }
    const bool reportOnStandardOutput = options.output.empty() || options.output == "-";
    for (const std::string* file : {&options.ballsOut, &options.svg}) {
        if (reportOnStandardOutput && *file == "-") {
            error = std::string(file == &options.svg ? "--svg" : "--balls-out") +
                    " -: the report goes to standard output (--output FILE moves it)";
            return false;
        }
    }
    if (options.dump && options.format != RunOptions::Format::Text) {
        error = "--dump only applies to the text report";
        return false;
    }
    if (maxGiven && framesGiven) {
        error = "--max-frames only applies to a --balls run";
        return false;
    }
    if (!powerOptionsFit(options, againstGiven,
                         {options.seedGiven, framesGiven, ballsGiven, maxGiven, options.runsGiven,
                          everyGiven, ballsOutGiven, svgGiven},
                         error)) {
        return false;
    }
    if (options.rangeStep != 0 && !options.boardOnly) {
        error = "--frame-ms: a range of frame times only applies to --board-only";
        return false;
    }
    const std::pair<bool, const char*> notForBoard[] = {
        {options.seedGiven, "--seed"},  {framesGiven, "--frames"},     {ballsGiven, "--balls"},
        {maxGiven, "--max-frames"},     {options.runsGiven, "--runs"}, {everyGiven, "--every"},
        {ballsOutGiven, "--balls-out"}, {options.dump, "--dump"}};
    for (const auto& [given, name] : notForBoard) {
        if (options.boardOnly && given) {
            error = std::string(name) + " does not apply to --board-only, which runs no board";
            return false;
        }
    }
    if (options.boardOnly && options.format == RunOptions::Format::Jsonl) {
        error = "--board-only writes text, csv or json";
        return false;
    }
    options.countFrames = framesGiven;
    return options.countFrames || options.boardOnly || options.power ||
           !framesStandStill(options, error);
}
