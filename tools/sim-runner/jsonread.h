// The JSON lines --merge takes in, read by a strict parser (nlohmann's, which
// refuses what RFC 8259 does not allow: leading zeros, stray characters,
// control characters and ill-formed UTF-8 in strings, numbers past a
// double's range) into a tree that keeps its members in order. A key given
// twice in one object is refused as well.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    // Whole: an integer from 0 to 2^64 - 1; Number: any other number.
    enum class Kind { Null, Boolean, Whole, Number, String, Array, Object } kind = Kind::Null;
    uint64_t whole = 0;
    bool truth = false;
    std::string text; // a string's content; a Number's text as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of an object by its name, or nullptr.
    const JsonValue* member(const std::string& name) const;
};

// Containers nest at most this deep, and an object has at most this many
// members (the runner's lines have 4 levels and 40 members at most).
constexpr int JsonDepthLimit = 16;
constexpr size_t JsonMembersLimit = 256;

// The value that `text` holds, with nothing but spaces after it; false with a
// short reason in `error` otherwise (printable: other bytes are shown as \xNN).
bool readJson(const std::string& text, JsonValue& value, std::string& error);

// `text` with every byte outside printable ASCII written as \xNN, cut to
// `limit` bytes with "..." marking the cut.
std::string printable(const std::string& text, size_t limit = 80);
