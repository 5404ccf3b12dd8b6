/*
 * Turns the indented JSON of the report writers into records of one line each. A run's line and
 * the summary's line get their members with an empty indent and pass through oneLine(), so fields
 * are laid out in one place for both formats. The shared settings are built on one line from the
 * start and go into the summary as they are.
 */
#include "jsonl.h"

#include "report.h"

std::string oneLine(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            out += text[i];
            continue;
        }
        // Looked up before the indent is skipped: a line end after "1," leaves "1, " before the
        // next member, while one after "[" leaves nothing.
        const bool afterComma = !out.empty() && out.back() == ',';
        while (i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
        }
        // No space is added when the text ends here.
        if (afterComma && i + 1 < text.size()) {
            out += ' ';
        }
    }
    return out;
}

std::string jsonlRun(const RunOptions& options, const BoardRun& run, const BoardShares& board) {
    return "{\"record\": \"run\", \"run\": " + std::to_string(run.number) + ", " +
           oneLine(jsonRunMembers(options, run, board, "")) + "}\n";
}

std::string jsonlSettings(const RunOptions& options) {
    std::string out = std::string("\"version\": \"") + PEGDROP_VERSION + "\", \"generator\": \"" +
                      generatorName(options.generator) + "\", \"frame_ms\": [";
    for (size_t i = 0; i < options.frameTimes.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(options.frameTimes[i]);
    }
    out += "], ";
    out += options.countFrames ? "\"frames\": " + std::to_string(options.frames)
                               : "\"balls\": " + std::to_string(options.balls) +
                                     ", \"max_frames\": " + std::to_string(frameLimit(options));
    // The runs' lines carry the series: parts with other marks are no one study.
    return options.every != 0 ? out + ", \"every\": " + std::to_string(options.every) : out;
}

std::string jsonlSummary(const std::string& settings, const StudySummary& summary,
                         bool interrupted) {
    return "{\"record\": \"summary\", \"summary\": {" + settings +
           (interrupted ? ", \"interrupted\": true" : "") + ", " +
           oneLine(summaryJsonFields(summary, "")) + "}}\n";
}
