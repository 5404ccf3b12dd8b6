#include "options.h"

#include <cstring>

namespace {

constexpr uint64_t MaxUint32 = 4294967295u;
constexpr uint64_t MaxInt32 = 2147483647u;
constexpr uint64_t MaxFrameCount = 1000000000000000u;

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

} // namespace

const char* usageText() {
    return "usage: pegdrop-sim [--seed N] [--frame-ms MS | --frame-ms-list A,B,...]\n"
           "                   [--frames N | --balls N [--max-frames N]] [--dump] [--help]\n"
           "       pegdrop-sim --version\n"
           "Runs the bean machine without a window, frame by frame, and prints the bins.\n"
           "  --seed N              seed of the generator (default: the current time)\n"
           "  --frame-ms MS         every frame lasts MS milliseconds (default 16)\n"
           "  --frame-ms-list A,... frame times in milliseconds, used in turn\n"
           "  --frames N            run N frames\n"
           "  --balls N             run until N balls are counted in the bins (default 1000)\n"
           "  --max-frames N        give up a --balls run after N frames\n"
           "                        (default 100000 + 1000 per ball)\n"
           "  --dump                after the last frame, print every slot of the pool\n"
           "  --help                print this text\n"
           "  --version             print the version\n"
           "Numbers are decimal; times and the seed go up to 4294967295.\n"
           "While a long run goes on, a terminal on standard error shows its progress.\n"
           "Exit codes: 0 done, 2 bad command line, 3 frame limit reached.\n";
}

uint64_t frameLimit(const RunOptions& options) {
    return options.maxFrames != 0 ? options.maxFrames : 100000u + 1000u * uint64_t{options.balls};
}

bool parseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    bool frameMsGiven = false, listGiven = false, framesGiven = false, ballsGiven = false,
         maxGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // --help is noted and the rest still read: a command line with a
        // mistake is refused wherever --help stands, with the usage shown.
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            return true;
        }
        if (option == "--dump") {
            options.dump = true;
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
        } else {
            ok = parseNumber(option, text, 1, MaxFrameCount, value, error);
            options.maxFrames = value;
        }
        if (!ok) {
            return false;
        }
    }
    if (frameMsGiven && listGiven) {
        error = "--frame-ms and --frame-ms-list exclude each other";
        return false;
    }
    if (framesGiven && ballsGiven) {
        error = "--frames and --balls exclude each other";
        return false;
    }
    if (maxGiven && framesGiven) {
        error = "--max-frames only applies to a --balls run";
        return false;
    }
    options.countFrames = framesGiven;
    return true;
}
