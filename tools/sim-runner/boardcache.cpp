#include "boardcache.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if !defined(__EMSCRIPTEN__)
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#endif

namespace {

constexpr const char* Magic = "pegdrop board cache 1";
// No entry is near this: a few hundred bytes and the frame-time list.
constexpr long MaxFileBytes = 64L * 1024 * 1024;
// Drop positions flown again on reading, spread over the board, for as
// many frames as a ball takes to meet the first pegs and more (a whole
// flight would cost more than the run it is read for).
constexpr int SpotChecks = 24;
constexpr int SpotFrames = 120;

// Function statics: a test may choose the folder before main().
struct FolderChoice {
    std::mutex lock;
    bool chosen = false;
    std::string folder;
};
FolderChoice& folderChoice() {
    static FolderChoice choice;
    return choice;
}

// FNV-1a over 8 bytes at a time (little-endian words), then the bytes left.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        for (int b = 7; b >= 0; --b) {
            word = word << 8 | uint64_t(static_cast<unsigned char>(text[i + size_t(b)]));
        }
        hash = (hash ^ word) * 0x100000001b3u;
    }
    for (; i < text.size(); ++i) {
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 0x100000001b3u;
    }
    return hash;
}

std::string hex64(uint64_t value) {
    char text[17];
    for (int i = 15; i >= 0; --i) {
        text[i] = "0123456789abcdef"[value & 15u];
        value >>= 4;
    }
    text[16] = '\0';
    return text;
}

bool readHex64(const std::string& text, uint64_t& value) {
    if (text.size() != 16) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const char* at = std::strchr("0123456789abcdef", c);
        if (c == '\0' || at == nullptr) {
            return false;
        }
        value = value << 4 | uint64_t(at - "0123456789abcdef");
    }
    return true;
}

// A double by its bits: the same value back on every build.
std::string bits(double value) {
    uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    return hex64(raw);
}

uint64_t maxDraw(Generator generator) {
    return generator == Generator::Common ? 32767u : uint64_t(RAND_MAX);
}

// What an entry is for: every input of the computation.
std::string keyOf(const std::vector<uint32_t>& frameTimes, Generator generator) {
    const SampleSettings sample;
    std::string key =
        std::string("version ") + PEGDROP_VERSION + "\ngenerator " + generatorName(generator) +
        " " + std::to_string(maxDraw(generator)) + "\nsample " + std::to_string(sample.seed) + " " +
        std::to_string(sample.passes) + "\nframes " + std::to_string(frameTimes.size());
    for (uint32_t ms : frameTimes) {
        key += " " + std::to_string(ms);
    }
    return key + "\n";
}

std::vector<int> spotPositions() {
    std::vector<int> positions;
    for (int i = 0; i < SpotChecks; ++i) {
        positions.push_back(int((uint64_t(i) * 7919u + 4649u) % uint64_t(DropPositions)));
    }
    return positions;
}

std::string floatBits(float value) {
    uint32_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    return hex64(raw).substr(8);
}

// The spot balls where this build's simulation takes them, to the bit.
std::string spotLines(const std::vector<uint32_t>& frameTimes) {
    std::string out;
    for (const Ball& b : dropStates(frameTimes, 0, spotPositions(), SpotFrames)) {
        out += "spot " + floatBits(b.x) + " " + floatBits(b.y) + " " + floatBits(b.vx) + " " +
               floatBits(b.vy) + " " + std::to_string(int(b.active)) + "\n";
    }
    return out;
}

// The entry's body: the key, every field of the result, the spot flights.
[[maybe_unused]] std::string bodyOf(const std::string& key, const BoardShares& b,
                                    const std::string& spots) {
    std::string out = std::string(Magic) + "\n" + key;
    out += "shares";
    for (double share : b.share) {
        out += " " + bits(share);
    }
    out += "\nerrors";
    for (double error : b.binError) {
        out += " " + bits(error);
    }
    out += "\nfigures " + bits(b.mean) + " " + bits(b.sd) + " " + bits(b.lostShare) + " " +
           bits(b.branchedShare) + " " + bits(b.evenSlotShare) + " " + bits(b.shareError) + "\n";
    out += "counts " + std::to_string(b.phases) + " " + std::to_string(b.positions) + " " +
           std::to_string(b.sampled ? 1 : 0) + " " + std::to_string(b.passes) + " " +
           std::to_string(b.sampleSeed) + "\n";
    return out + spots;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find(' ', at);
        out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? line.size() : end + 1;
    }
    return out;
}

bool readDoubles(const std::string& line, const char* name, double* values, size_t count) {
    const std::vector<std::string> w = words(line);
    if (w.size() != count + 1 || w[0] != name) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        uint64_t raw;
        if (!readHex64(w[i + 1], raw)) {
            return false;
        }
        std::memcpy(&values[i], &raw, sizeof raw);
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

bool readWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[65536];
    size_t got;
    bool fits = true;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (long(text.size()) > MaxFileBytes) {
            fits = false;
            break;
        }
    }
    const bool fine = std::ferror(file) == 0;
    std::fclose(file);
    return fine && fits;
}

std::string pathIn(const std::string& folder, const std::string& name) {
#if defined(_WIN32)
    return folder + "\\" + name;
#else
    return folder + "/" + name;
#endif
}

} // namespace

void useBoardCacheFolder(const std::string& folder) {
    FolderChoice& choice = folderChoice();
    const std::lock_guard<std::mutex> held(choice.lock);
    choice.chosen = true;
    choice.folder = folder;
}

void useBoardCacheFolderOfEnvironment() {
    FolderChoice& choice = folderChoice();
    const std::lock_guard<std::mutex> held(choice.lock);
    choice.chosen = false;
}

std::string boardCacheFolder() {
    {
        FolderChoice& choice = folderChoice();
        const std::lock_guard<std::mutex> held(choice.lock);
        if (choice.chosen) {
            return choice.folder;
        }
    }
#if defined(__EMSCRIPTEN__)
    return "";
#elif defined(_WIN32)
    const char* local = std::getenv("LOCALAPPDATA");
    return local != nullptr && *local != '\0' ? std::string(local) + "\\pegdrop\\cache" : "";
#else
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') { // a relative one is to be ignored
        return std::string(cache) + "/pegdrop";
    }
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.cache/pegdrop" : "";
#endif
}

std::string boardCachePath(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                           Generator generator) {
    return pathIn(folder, sealedFileName("board", keyOf(frameTimes, generator)));
}

bool readBoardCache(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                    Generator generator, BoardShares& board, std::string& why) {
#if defined(__EMSCRIPTEN__)
    (void)folder, (void)frameTimes, (void)generator, (void)board;
    why = "no cache in the web build";
    return false;
#endif
    std::string text;
    if (!readSealedFile(folder, sealedFileName("board", keyOf(frameTimes, generator)), text, why)) {
        return false;
    }
    const std::string key = keyOf(frameTimes, generator);
    const std::string head = std::string(Magic) + "\n" + key;
    if (text.compare(0, head.size(), head) != 0) {
        why = "for another version, generator or list";
        return false;
    }
    std::vector<std::string> lines;
    for (size_t at = head.size(); at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    BoardShares b;
    double figures[6];
    if (lines.size() != size_t(4 + SpotChecks) ||
        !readDoubles(lines[0], "shares", b.share, BinCount) ||
        !readDoubles(lines[1], "errors", b.binError, BinCount) ||
        !readDoubles(lines[2], "figures", figures, 6)) {
        why = "not in the layout of an entry";
        return false;
    }
    b.mean = figures[0];
    b.sd = figures[1];
    b.lostShare = figures[2];
    b.branchedShare = figures[3];
    b.evenSlotShare = figures[4];
    b.shareError = figures[5];
    unsigned long counts[5];
    const std::vector<std::string> c = words(lines[3]);
    if (c.size() != 6 || c[0] != "counts") {
        why = "not in the layout of an entry";
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        counts[i] = std::strtoul(c[size_t(i) + 1].c_str(), &end, 10);
        if (c[size_t(i) + 1].empty() || *end != '\0' || counts[i] > 4294967295ul) {
            why = "not in the layout of an entry";
            return false;
        }
    }
    b.phases = int(counts[0]);
    b.positions = int(counts[1]);
    b.sampled = counts[2] == 1;
    b.passes = int(counts[3]);
    b.sampleSeed = uint32_t(counts[4]);
    // Shares of a distribution: each within 0 and 1, together 1.
    double total = 0.0;
    for (int k = 0; k < BinCount; ++k) {
        total += b.share[k];
        if (!(b.share[k] >= 0.0 && b.share[k] <= 1.0 && b.binError[k] >= 0.0)) {
            why = "shares that are not a distribution";
            return false;
        }
    }
    if (!(std::fabs(total - 1.0) < 1e-9) || !(b.lostShare >= 0.0 && b.lostShare < 1.0) ||
        b.positions != DropPositions || b.phases < 1 || counts[2] > 1) {
        why = "shares that are not a distribution";
        return false;
    }
    // This build's simulation must fly the spot positions as the entry says.
    std::string spots;
    for (size_t i = 4; i < lines.size(); ++i) {
        spots += lines[i] + "\n";
    }
    if (spots != spotLines(frameTimes)) {
        why = "from a simulation that flies the balls otherwise";
        return false;
    }
    b.available = true;
    board = b;
    return true;
}

bool writeBoardCache(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                     Generator generator, const BoardShares& board) {
#if defined(__EMSCRIPTEN__)
    (void)folder, (void)frameTimes, (void)generator, (void)board;
    return false;
#else
    if (folder.empty() || !board.available || board.interrupted) {
        return false;
    }
    const std::string key = keyOf(frameTimes, generator);
    return writeSealedFile(folder, sealedFileName("board", key),
                           bodyOf(key, board, spotLines(frameTimes)));
#endif
}

std::string sealedFileName(const std::string& prefix, const std::string& key) {
    return prefix + "-" + hex64(fnv1a(key)) + ".txt";
}

std::string sealedText(const std::string& body) {
    return body + "checksum " + hex64(fnv1a(body)) + "\n";
}

bool writeSealedFile(const std::string& folder, const std::string& name, const std::string& body) {
#if defined(__EMSCRIPTEN__)
    (void)folder, (void)name, (void)body;
    return false;
#else
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    const std::string text = sealedText(body);
    // A name no other writer, thread or process, takes at the same time.
    static std::atomic<uint64_t> written{0};
    const uint64_t unique =
        fnv1a(std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + " " +
              std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())) + " " +
              std::to_string(written++) + " " + std::to_string(uintptr_t(&error)));
    const std::string path = pathIn(folder, name);
    const std::string temporary = path + "." + hex64(unique) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !whole) {
        std::remove(temporary.c_str());
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // Windows will not rename over a file another writer just made:
        // that one is as good.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
#endif
}

bool readSealedFile(const std::string& folder, const std::string& name, std::string& body,
                    std::string& why) {
    const std::string path = pathIn(folder, name);
    std::string text;
    if (folder.empty() || !readWhole(path, text)) {
        why = "no file";
        return false;
    }
    // The last line is the checksum of everything before it.
    const size_t last = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    uint64_t sum = 0;
    if (last == std::string::npos || text.back() != '\n' ||
        text.compare(last + 1, 9, "checksum ") != 0 ||
        !readHex64(text.substr(last + 10, text.size() - last - 11), sum) ||
        sum != fnv1a(text.substr(0, last + 1))) {
        why = "not whole: its checksum does not hold";
        return false;
    }
    body = text.substr(0, last + 1);
    return true;
}
