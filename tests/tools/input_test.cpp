// What --merge reads with: lines within their limit from any input, and the
// strict JSON reader's answers to what the runner never writes.
#include "inputfile.h"
#include "jsonread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Feeds LineInput from memory and from real files, and readJson from literal texts, checking both
// results and messages. LineInput is opened first and then asked for lines until next() gives
// false, which means either the end or a failure; error() tells the two apart. The JSON cases run
// through one parameterised test, and a separate one looks at the values that were read.
std::vector<std::string> linesOf(LineInput& input) {
    std::vector<std::string> lines;
    for (std::string line; input.next(line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(LineInput, TakesLinesWithOrWithoutTheirEnds) {
    LineInput input;
    // Four lines: the \r before the first \n is dropped, the empty line counts, and "last" needs
    // no newline.
    input.openText("t", "a\r\nb\n\nlast");
    EXPECT_EQ(linesOf(input), (std::vector<std::string>{"a", "b", "", "last"}));
    EXPECT_EQ(input.error(), "");
    EXPECT_EQ(input.lineNumber(), 4u);
}

// Read from a real file in pieces: lines across the pieces' edges come whole,
// a line of the limit passes, one byte more is refused with its number.
TEST(LineInput, ReadsAFileInPiecesUpToTheLineLimit) {
    char path[] = "/tmp/pegdrop-input-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string longest(InputLineLimit, 'x');
    const std::string text = std::string(100000, 'a') + "\n" + longest + "\n" + longest + "y\nz\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    LineInput input;
    ASSERT_TRUE(input.open(path));
    std::string line;
    ASSERT_TRUE(input.next(line));
    EXPECT_EQ(line, std::string(100000, 'a'));
    ASSERT_TRUE(input.next(line));
    EXPECT_EQ(line.size(), InputLineLimit);
    EXPECT_FALSE(input.next(line));
    EXPECT_EQ(input.error(), std::string(path) + ":3: a line longer than 16 MiB, the most a "
                                                 "line may hold");
    unlink(path);
}

TEST(LineInput, SaysWhyAFileCannotBeRead) {
    LineInput missing, folder;
    EXPECT_FALSE(missing.open("/nonexistent/a.jsonl"));
    EXPECT_EQ(missing.error(), "cannot read /nonexistent/a.jsonl: No such file or directory");
    // On Linux a directory can be opened for reading and fails only when read, yet open() itself
    // has to report it here.
    EXPECT_FALSE(folder.open("/tmp"));
    EXPECT_EQ(folder.error(), "cannot read /tmp: Is a directory");
}

struct Strict {
    std::string text;
    const char* complaint; // nullptr: read
};

class StrictJson : public ::testing::TestWithParam<Strict> {};

TEST_P(StrictJson, ReadsOnlyWhatTheStandardAllows) {
    JsonValue value;
    std::string error;
    const bool read = readJson(GetParam().text, value, error);
    if (GetParam().complaint == nullptr) {
        EXPECT_TRUE(read) << error;
    } else {
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(GetParam().complaint), std::string::npos) << error;
        // Input bytes such as the NUL or \xff must not reach the message raw. The check holds
        // whether char is signed (\xff is -1) or unsigned (255).
        for (const char c : error) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "an unprintable byte in " << error;
        }
    }
}

// The NUL case gives its length, 10, since the string would otherwise end at the NUL. 1e400 is
// well-formed JSON but beyond a double's largest value, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Merge, StrictJson,
    ::testing::Values(Strict{R"({"a": [1, -2, 0.5, "x", true, null]} )", nullptr},
                      Strict{R"({"a": 000})", "not JSON"}, Strict{R"({"a": 01})", "not JSON"},
                      Strict{R"({"a": 1.2.3})", "not JSON"}, Strict{R"({"a": 1e400})", "overflow"},
                      Strict{R"({"a": +1})", "not JSON"}, Strict{R"({"a": 1, "a": 2})", "twice"},
                      Strict{std::string("{\"a\": \"\0\"}", 10), "control character"},
                      Strict{"{\"a\": \"\xff\"}", "UTF-8"}, Strict{R"({"a": 1} x)", "not JSON"},
                      Strict{R"({"a": 1,})", "not JSON"}, Strict{"", "not JSON"},
                      Strict{"[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]", "nested deeper than 16"}));

TEST(StrictJson, KeepsMembersInOrderAndWholeNumbersApart) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(readJson(R"({"b": 18446744073709551615, "a": -1, "c": 18446744073709551616})",
                         value, error));
    ASSERT_EQ(value.members.size(), 3u);
    EXPECT_EQ(value.members[0].first, "b");
    EXPECT_EQ(value.members[0].second.kind, JsonValue::Kind::Whole);
    // This is 2^64 - 1, the largest value an unsigned 64-bit integer holds. One more, as in "c",
    // or a minus sign, as in "a", makes the kind Number.
    EXPECT_EQ(value.members[0].second.whole, 18446744073709551615u);
    EXPECT_EQ(value.member("a")->kind, JsonValue::Kind::Number);
    EXPECT_EQ(value.member("c")->kind, JsonValue::Kind::Number); // past 64 bits
}
