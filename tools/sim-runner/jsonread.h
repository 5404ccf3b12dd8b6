// A small JSON reader for the lines --merge takes in: objects, arrays,
// strings, and numbers, true, false and null kept as their text.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    std::string text; // a number's or true/false as written, a string's content
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of an object by its name, or nullptr.
    const JsonValue* member(const std::string& name) const;
};

// The value that `text` holds, with nothing but spaces after it; false with a
// short reason in `error` otherwise.
bool readJson(const std::string& text, JsonValue& value, std::string& error);
