#include "merge.h"

#include "jsonl.h"
#include "jsonread.h"
#include "sink.h"
#include "summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const std::string RunStart = "{\"run\": ";
const std::string SummaryStart = "{\"summary\": {";
const std::string RunsMember = ", \"runs\": ";

// One file: its runs in seed order and what its summary line says.
struct Part {
    std::string path;
    std::string settings; // the summary's members before "runs", as written
    bool interrupted = false;
    uint64_t runs = 0;
    uint32_t firstSeed = 0, lastSeed = 0;
    Reference reference;
    std::vector<std::string> runRest; // each run line after its number
    std::vector<RunTally> tallies;
};

bool wholeNumber(const JsonValue* value, uint64_t largest, uint64_t& out) {
    if (value == nullptr || value->kind != JsonValue::Kind::Number || value->text.empty() ||
        value->text.find_first_not_of("0123456789") != std::string::npos ||
        value->text.size() > 19) {
        return false;
    }
    out = std::strtoull(value->text.c_str(), nullptr, 10);
    return out <= largest;
}

bool readRun(const std::string& line, const JsonValue& run, Part& part) {
    const JsonValue* bins = run.member("bins");
    uint64_t seed = 0, total = 0;
    if (!wholeNumber(run.member("seed"), 4294967295u, seed) ||
        !wholeNumber(run.member("balls_counted"), INT64_MAX, total) || bins == nullptr ||
        bins->items.size() != BinCount) {
        return false;
    }
    RunTally tally;
    tally.seed = static_cast<uint32_t>(seed);
    tally.total = static_cast<int64_t>(total);
    for (int k = 0; k < BinCount; ++k) {
        uint64_t count = 0;
        if (!wholeNumber(bins->items[k].member("count"), INT64_MAX, count)) {
            return false;
        }
        tally.counts[k] = static_cast<int64_t>(count);
    }
    const size_t rest = line.find(", ", RunStart.size());
    if (rest == std::string::npos) {
        return false;
    }
    part.runRest.push_back(line.substr(rest));
    part.tallies.push_back(tally);
    return true;
}

bool readSummary(const std::string& line, const JsonValue& whole, Part& part) {
    const JsonValue* summary = whole.member("summary");
    const size_t runs = line.find(RunsMember);
    if (summary == nullptr || runs == std::string::npos) {
        return false;
    }
    part.settings = line.substr(SummaryStart.size(), runs - SummaryStart.size());
    part.interrupted = summary->member("interrupted") != nullptr;
    uint64_t first = 0, last = 0;
    const JsonValue* key = summary->member("reference");
    const JsonValue* name = summary->member("reference_name");
    const JsonValue* bins = summary->member("bins");
    if (!wholeNumber(summary->member("runs"), UINT64_MAX, part.runs) ||
        !wholeNumber(summary->member("first_seed"), 4294967295u, first) ||
        !wholeNumber(summary->member("last_seed"), 4294967295u, last) || key == nullptr ||
        name == nullptr || bins == nullptr || bins->items.size() != BinCount) {
        return false;
    }
    part.firstSeed = static_cast<uint32_t>(first);
    part.lastSeed = static_cast<uint32_t>(last);
    part.reference.key = key->text;
    part.reference.name = name->text;
    for (int k = 0; k < BinCount; ++k) {
        const JsonValue* share = bins->items[k].member("reference_share");
        if (share == nullptr || share->kind != JsonValue::Kind::Number) {
            return false;
        }
        part.reference.share[k] = std::strtod(share->text.c_str(), nullptr);
    }
    return true;
}

bool readPart(const std::string& path, Part& part, std::string& error) {
    part.path = path;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "--merge: cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, n);
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        error = "--merge: cannot read " + path;
        return false;
    }
    bool summarised = false;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string where = "--merge: " + path + ":" + std::to_string(number) + ": ";
        JsonValue value;
        const bool isRun = line.compare(0, RunStart.size(), RunStart) == 0;
        const bool isSummary = line.compare(0, SummaryStart.size(), SummaryStart) == 0;
        if (summarised) {
            error = where + "a line after the summary";
            return false;
        }
        if ((!isRun && !isSummary) || !readJson(line, value, error) ||
            !(isRun ? readRun(line, value, part) : readSummary(line, value, part))) {
            error = where + "not a run or summary line of pegdrop-sim --format jsonl";
            return false;
        }
        summarised = isSummary;
    }
    if (!summarised) {
        error = "--merge: " + path + " has no summary line (the run that wrote it did not finish)";
        return false;
    }
    if (part.interrupted) {
        error = "--merge: " + path + " is from an interrupted run (its last run is not whole)";
        return false;
    }
    const uint64_t span = uint64_t{part.lastSeed} - part.firstSeed + 1;
    bool consecutive = part.tallies.size() == part.runs && span == part.runs;
    for (size_t i = 0; consecutive && i < part.tallies.size(); ++i) {
        consecutive = part.tallies[i].seed == part.firstSeed + i;
    }
    if (!consecutive) {
        error = "--merge: " + path + ": its runs are not the seeds its summary names";
        return false;
    }
    return true;
}

bool sameReference(const Reference& a, const Reference& b) {
    return a.key == b.key && a.name == b.name && std::equal(a.share, a.share + BinCount, b.share);
}

} // namespace

int mergeStudy(const RunOptions& options, Sink& report) {
    std::vector<Part> parts(options.merge.size());
    std::string error;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!readPart(options.merge[i], parts[i], error)) {
            std::fprintf(stderr, "pegdrop-sim: %s\n", error.c_str());
            return 2;
        }
        if (parts[i].settings != parts[0].settings ||
            !sameReference(parts[i].reference, parts[0].reference)) {
            std::fprintf(stderr,
                         "pegdrop-sim: --merge: %s and %s are not of one study: their "
                         "settings differ\n",
                         parts[0].path.c_str(), parts[i].path.c_str());
            return 2;
        }
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.firstSeed < b.firstSeed; });
    for (size_t i = 1; i < parts.size(); ++i) {
        const Part &before = parts[i - 1], &after = parts[i];
        if (after.firstSeed <= before.lastSeed) {
            std::fprintf(stderr, "pegdrop-sim: --merge: seeds %lu to %lu are in both %s and %s\n",
                         static_cast<unsigned long>(after.firstSeed),
                         static_cast<unsigned long>(std::min(before.lastSeed, after.lastSeed)),
                         before.path.c_str(), after.path.c_str());
            return 2;
        }
        if (after.firstSeed != before.lastSeed + 1) {
            std::fprintf(stderr,
                         "pegdrop-sim: --merge: seeds %lu to %lu are in none of the files\n",
                         static_cast<unsigned long>(before.lastSeed + 1),
                         static_cast<unsigned long>(after.firstSeed - 1));
            return 2;
        }
    }
    // Every check is done: what follows is written as it is made.
    std::vector<RunTally> tallies;
    const bool lines = options.format == RunOptions::Format::Jsonl;
    for (const Part& part : parts) {
        for (size_t i = 0; i < part.tallies.size(); ++i) {
            tallies.push_back(part.tallies[i]);
            if (lines) {
                report.write(RunStart + std::to_string(tallies.size()) + part.runRest[i] + "\n");
            }
        }
    }
    const StudySummary summary = summarise(tallies, parts[0].reference);
    report.write(lines ? jsonlSummary(parts[0].settings, summary) : summaryText(summary));
    return 0;
}
