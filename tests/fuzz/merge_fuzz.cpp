// The fuzz target of --merge: the input is one or two jsonl files (split at
// the first 0x1e byte), read as --merge reads its files and merged into a
// study. Whatever the bytes, the merge must end with a study or a one-line
// reason, within the sanitizers' eyes. The board is this board's own
// distribution at 16 ms (the seeds' settings), computed once; other settings
// get none, and no board is run again (the replay is the runner's own code).
// Built with libFuzzer (clang -fsanitize=fuzzer) in the sanitized tree; the
// replay program feeds it the kept inputs in every build.
#include "ballpass.h"
#include "boardshares.h"
#include "inputfile.h"
#include "merge.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The ball pass draws each ball; nothing is drawn here (as in the runner).
void drawBall(const Ball&) {}

namespace {

const BoardShares& board16() {
    static const BoardShares board = cachedBoardShares({16}, Generator::Common, 1);
    return board;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\x1e');
    LineInput first, second;
    first.openText("a.jsonl", bytes.substr(0, split));
    std::vector<LineInput*> inputs{&first};
    if (split != std::string::npos) {
        second.openText("b.jsonl", bytes.substr(split + 1));
        inputs.push_back(&second);
    }
    MergeWorld world;
    world.replay = false;
    world.board = [](const RunOptions& settings) {
        if (settings.frameTimes == std::vector<uint32_t>{16} &&
            settings.generator == Generator::Common) {
            return board16();
        }
        BoardShares none;
        none.unavailable = "not computed by the fuzz target";
        return none;
    };
    std::string out, error;
    const bool merged = mergeInputs(
        inputs, RunOptions::Format::Jsonl, world, [&](const std::string& text) { out += text; },
        error);
    // A refusal is one line; a merge writes at least its summary.
    if (merged ? out.empty() : (error.empty() || error.find('\n') != std::string::npos)) {
        __builtin_trap();
    }
    return 0;
}
