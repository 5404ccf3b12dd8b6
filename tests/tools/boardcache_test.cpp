// The kept distribution of this board: what it reads back, what it refuses
// (a table of damaged files), and writers side by side.
#include "boardcache.h"
#include "boardshares.h"
#include "smallsample.h"

#include "board.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Compares boards read back from the cache with boards computed once for the suite. Each fixture
// test gets a fresh folder, while the computed boards are shared and must stay unchanged. Damage
// is done to text: a good file is read into a string, edited, sealed again where the checksum has
// to pass, and written back under the same name. The last two tests also change process-wide
// state, the chosen cache folder and the environment.
void drawBall(const Ball&) {}

namespace {

namespace fs = std::filesystem;

const std::vector<uint32_t> Times{16};

// A folder of the test's own, removed with everything in it.
struct Folder {
    std::string path;
    Folder() {
        // mkdtemp writes the chosen letters over the X's in place, so the template has to be a
        // writable array.
        char name[] = "/tmp/pegdrop-cache-test.XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path); }
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string bodyOf(const std::string& text) {
    return text.substr(0, text.rfind("checksum "));
}

// Changes the first match alone. With no match the text comes back as it was, so a damage whose
// pattern has gone from the file damages nothing and its case fails.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// memcmp compares doubles by their bits: 0.0 and -0.0 differ, and a NaN equals its own copy, which
// == would not give.
bool sameBits(const BoardShares& a, const BoardShares& b) {
    return a.available == b.available && a.sampled == b.sampled && a.phases == b.phases &&
           a.positions == b.positions && a.passes == b.passes && a.sampleSeed == b.sampleSeed &&
           std::memcmp(a.share, b.share, sizeof a.share) == 0 &&
           std::memcmp(a.binError, b.binError, sizeof a.binError) == 0 &&
           std::memcmp(&a.mean, &b.mean, sizeof a.mean) == 0 &&
           std::memcmp(&a.sd, &b.sd, sizeof a.sd) == 0 && a.lostShare == b.lostShare &&
           a.branchedShare == b.branchedShare && a.evenSlotShare == b.evenSlotShare &&
           a.shareError == b.shareError;
}

class BoardCache : public ::testing::Test {
  protected:
    // Runs once before the suite's first test, so the two boards are not computed again for each.
    // One comes from boardShares, the other from sampledBoardShares, so both kinds of result go
    // through the cache.
    static void SetUpTestSuite() {
        exact = new BoardShares(boardShares(Times, Generator::Common, 4));
        std::vector<uint32_t> many;
        for (int i = 0; i < 40; ++i) {
            many.push_back(i % 2 == 0 ? 7 : 11);
        }
        manyTimes = new std::vector<uint32_t>(many);
        sampled =
            new BoardShares(sampledBoardShares(many, Generator::Common, SampleSettings{1, 2}, 4));
    }
    static void TearDownTestSuite() {
        delete exact;
        delete sampled;
        delete manyTimes;
    }
    static BoardShares* exact;
    static BoardShares* sampled;
    static std::vector<uint32_t>* manyTimes;
    Folder folder;
};
BoardShares* BoardCache::exact = nullptr;
BoardShares* BoardCache::sampled = nullptr;
std::vector<uint32_t>* BoardCache::manyTimes = nullptr;

TEST_F(BoardCache, GivesBackEveryBitOfWhatItKeptAndNothingForAnotherList) {
    ASSERT_TRUE(writeBoardCache(folder.path, Times, Generator::Common, *exact));
    ASSERT_TRUE(writeBoardCache(folder.path, *manyTimes, Generator::Common, *sampled));
    // Both files are written before either is read, so a second write that landed on the first
    // one's file would show here.
    for (const auto& [times, board] : {std::pair{Times, exact}, {*manyTimes, sampled}}) {
        BoardShares read;
        std::string why;
        ASSERT_TRUE(readBoardCache(folder.path, times, Generator::Common, read, why)) << why;
        EXPECT_TRUE(sameBits(read, *board));
    }
    BoardShares read;
    std::string why;
    EXPECT_FALSE(readBoardCache(folder.path, {17}, Generator::Common, read, why));
    EXPECT_FALSE(readBoardCache(folder.path, Times, Generator::Crt, read, why));
    // Only whole, available results are kept.
    BoardShares stopped;
    stopped.interrupted = true;
    // {17} has no file yet, so a refused write that still left one would raise the count below to
    // 3.
    EXPECT_FALSE(writeBoardCache(folder.path, {17}, Generator::Common, stopped));
    EXPECT_FALSE(writeBoardCache(folder.path, {17}, Generator::Common, BoardShares{}));
    // One file each, and no temporary left.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2);
}

struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> make; // from the good file's text
    const char* why;                                     // the start of the reason
};

// Each is refused with its reason; the good file written again is read.
TEST_F(BoardCache, RefusesADamagedOrForeignFileAndTakesTheRewrittenOne) {
    ASSERT_TRUE(writeBoardCache(folder.path, Times, Generator::Common, *exact));
    const std::string path = boardCachePath(folder.path, Times, Generator::Common);
    const std::string good = readText(path);
    // The lambda's folder is removed on return, after the text has been read into the result. That
    // file is whole and correctly sealed, so under the name for Times it can be caught only by
    // what it says it is for.
    const std::string other = [&] {
        Folder elsewhere;
        writeBoardCache(elsewhere.path, {17}, Generator::Common,
                        boardShares({17}, Generator::Common, 4));
        return readText(boardCachePath(elsewhere.path, {17}, Generator::Common));
    }();
    // Unsealed edits break the checksum and end as "not whole". The sealed ones carry a new
    // checksum over the changed body; without it the later checks of version, layout, sum and
    // flights would not be reached.
    const std::vector<Damage> damages = {
        {"empty", [](const std::string&) { return std::string(); }, "not whole"},
        {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "not whole"},
        {"last byte lost", [](const std::string& t) { return t.substr(0, t.size() - 1); },
         "not whole"},
        {"one digit of a share changed",
         [](const std::string& t) { return replaced(t, "shares 3f", "shares 3e"); }, "not whole"},
        {"a NUL inside",
         [](const std::string& t) { return replaced(t, "spot", std::string("sp\0t", 4)); },
         "not whole"},
        {"another list's file under this name", [&](const std::string&) { return other; },
         "for another version"},
        {"another version, sealed again",
         [](const std::string& t) {
             return sealedText(replaced(bodyOf(t), "version ", "version 0."));
         },
         "for another version"},
        {"shares that do not add up to 1, sealed again",
         [](const std::string& t) {
             // Shares are kept as the hex digits of doubles. Turning a leading 3f into 3e lowers
             // the exponent by 16, which divides the share by 65536: still a proper number, but
             // the sum falls short of 1.
             return sealedText(replaced(bodyOf(t), "shares 3f", "shares 3e"));
         },
         "shares that are not"},
        {"a NaN share, sealed again",
         [](const std::string& t) {
             // These sixteen digits must be the first share computed for Times. If the
             // distribution changes, the pattern is not found, the file stays good and this case
             // fails until the digits are updated.
             return sealedText(
                 replaced(bodyOf(t), "shares 3f5b0f6c0887e131", "shares 7ff8000000000000"));
         },
         "not in the layout"},
        {"a line lost, sealed again",
         [](const std::string& t) {
             const std::string body = bodyOf(t);
             return sealedText(body.substr(0, body.rfind("spot ")));
         },
         "not in the layout"},
        {"a flight this simulation does not fly, sealed again",
         [](const std::string& t) {
             const std::string body = bodyOf(t);
             const size_t at = body.rfind("spot ");
             // The new line keeps the expected layout, so the refusal has to come from comparing
             // the flight with the simulation.
             return sealedText(body.substr(0, at) + "spot 3f800000 3f800000 00000000 00000000 1\n");
         },
         "from a simulation"},
    };
    for (const Damage& d : damages) {
        writeText(path, d.make(good));
        BoardShares read;
        std::string why;
        EXPECT_FALSE(readBoardCache(folder.path, Times, Generator::Common, read, why)) << d.name;
        // rfind from position 0 can match only at the start, so `why` must begin with d.why and
        // may go on freely.
        EXPECT_EQ(why.rfind(d.why, 0), 0u) << d.name << ": " << why;
        EXPECT_FALSE(read.available) << d.name;
        ASSERT_TRUE(writeBoardCache(folder.path, Times, Generator::Common, *exact)) << d.name;
        ASSERT_TRUE(readBoardCache(folder.path, Times, Generator::Common, read, why)) << why;
        EXPECT_TRUE(sameBits(read, *exact)) << d.name;
    }
    // A folder where the file should be is no entry, and none can be written there.
    fs::remove(path);
    fs::create_directory(path);
    BoardShares read;
    std::string why;
    EXPECT_FALSE(readBoardCache(folder.path, Times, Generator::Common, read, why));
    EXPECT_FALSE(writeBoardCache(folder.path, Times, Generator::Common, *exact));
}

// Writers of the same file side by side, readers among them: a reader finds
// no file or a whole one, never half of one, and no temporary is left.
TEST_F(BoardCache, WritersSideBySideLeaveOneWholeFile) {
    const std::string nested = folder.path + "/made/on/the/way";
    std::vector<std::thread> threads;
    // One int per thread, written by that thread alone, so no lock is needed. A vector<bool> would
    // pack neighbours into shared bytes and make these writes race.
    std::vector<int> bad(12, 0);
    for (int t = 0; t < 12; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 15; ++i) {
                if (t % 2 == 0) {
                    writeBoardCache(nested, Times, Generator::Common, *exact);
                } else {
                    BoardShares read;
                    std::string why;
                    const bool found = readBoardCache(nested, Times, Generator::Common, read, why);
                    // A successful read must match bit for bit and a failed one must say "no
                    // file". Another reason, such as "not whole", means a half-written file was
                    // seen and counts as bad.
                    bad[size_t(t)] += found ? !sameBits(read, *exact) : why != "no file";
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(bad[size_t(t)], 0) << "reader " << t;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(nested)) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u) << names.front();
    BoardShares read;
    std::string why;
    EXPECT_TRUE(readBoardCache(nested, Times, Generator::Common, read, why)) << why;
}

// The Monte-Carlo null of a sample size is kept too: read back whole, and
// refused (then drawn again and rewritten) when damaged or when its first
// draws are not this build's.
TEST_F(BoardCache, KeepsTheMonteCarloSamplesOfASampleSize) {
    // Redirects the cache for the whole process, as ChiSquareNull is given no folder; the end of
    // the test takes it back.
    useBoardCacheFolder(folder.path);
    const double share[BinCount] = {0.01, 0.04, 0.25, 0.4, 0.25, 0.04, 0.01};
    // The counts add up to 300, the sample size. Against the expected 3, 12, 75, 120, 75, 12, 3
    // their chi-square is about 4.83.
    const int64_t counts[BinCount] = {1, 14, 70, 130, 70, 14, 1};
    const SmallSampleP fresh = ChiSquareNull(300, share).p(counts);
    std::string path;
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        path = entry.path().string();
    }
    ASSERT_NE(path.find("null-"), std::string::npos) << path;
    const std::string good = readText(path);
    EXPECT_EQ(ChiSquareNull(300, share).p(counts).p, fresh.p);
    const std::vector<Damage> damages = {
        {"cut short", [](const std::string& t) { return t.substr(0, t.size() - 40); }, ""},
        {"a first draw another build would not make, sealed again",
         [](const std::string& t) {
             const std::string body = bodyOf(t);
             const size_t at = body.find("seed");
             // Finds the line after the first "shares" that follows "seed"; its first 16
             // characters, one double in hex, are then replaced by 16 others, so the length stays
             // the same.
             const size_t line = body.find('\n', body.find("shares", at)) + 1;
             return sealedText(body.substr(0, line) + "4059000000000000" + body.substr(line + 16));
         },
         ""},
    };
    for (const Damage& d : damages) {
        writeText(path, d.make(good));
        EXPECT_EQ(ChiSquareNull(300, share).p(counts).p, fresh.p) << d.name;
        // An equal p alone could also come from a damaged file that was accepted. The file's bytes
        // show that it was refused, drawn again the same and rewritten.
        EXPECT_EQ(readText(path), good) << d.name << ": written again";
    }
    useBoardCacheFolderOfEnvironment();
}

// Where the runner keeps it.
TEST(BoardCacheFolder, FollowsXdgCacheHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate getenv's pointers. Later the pointers
    // are only tested for null, to tell an unset variable from an empty one.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // A relative XDG_CACHE_HOME is passed over as if unset, and with neither variable the folder
    // is an empty string.
    for (const Case& c :
         {Case{"/x/cache", "/h", "/x/cache/pegdrop"}, Case{nullptr, "/h", "/h/.cache/pegdrop"},
          Case{"relative", "/h", "/h/.cache/pegdrop"}, Case{nullptr, nullptr, ""}}) {
        c.xdg ? setenv("XDG_CACHE_HOME", c.xdg, 1) : unsetenv("XDG_CACHE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(boardCacheFolder(), c.folder) << (c.xdg ? c.xdg : "-");
    }
    savedXdg ? setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
    useBoardCacheFolder("/chosen");
    EXPECT_EQ(boardCacheFolder(), "/chosen");
}

} // namespace
