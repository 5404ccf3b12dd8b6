/*
 * Feeds nlohmann's event parser into a handler that builds a JsonValue tree and refuses some input
 * the parser alone would accept. Each value goes into the innermost open container, or becomes the
 * root when none is open; containers are pushed when they start and popped when they end. A
 * handler that returns false ends the parse, and the reason it left becomes readJson()'s error.
 */
#include "jsonread.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::json;

// Builds the tree from the parser's events. Each open container is on the
// stack; only the innermost one grows, so the pointers to the others stay good.
class TreeBuilder {
  public:
    explicit TreeBuilder(JsonValue& root) : root_(root) {}

    bool null() { return place(JsonValue{}); }
    bool boolean(bool value) {
        JsonValue v;
        v.kind = JsonValue::Kind::Boolean;
        v.truth = value;
        return place(std::move(v));
    }
    // The parser sends integers here only when they have a minus sign, so -3 becomes a Number and
    // never a Whole.
    bool number_integer(Json::number_integer_t value) {
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.text = std::to_string(value);
        return place(std::move(v));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        JsonValue v;
        v.kind = JsonValue::Kind::Whole;
        v.whole = value;
        v.text = std::to_string(value);
        return place(std::move(v));
    }
    // The double is dropped and the text kept, so no digit is lost. An integer past 2^64 - 1 also
    // arrives here.
    bool number_float(Json::number_float_t, const Json::string_t& text) {
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.text = text;
        return place(std::move(v));
    }
    bool string(Json::string_t& text) {
        JsonValue v;
        v.kind = JsonValue::Kind::String;
        v.text = std::move(text);
        return place(std::move(v));
    }
    bool binary(Json::binary_t&) { return false; } // not in JSON text
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& name) {
        JsonValue& object = *stack_.back();
        if (object.member(name) != nullptr) {
            error_ = "the key \"" + printable(name, 40) + "\" is given twice";
            return false;
        }
        // The 256th member is still taken, the 257th refused. The limit also bounds the search for
        // a duplicate above, which walks all members.
        if (object.members.size() == JsonMembersLimit) {
            error_ = "an object of more than " + std::to_string(JsonMembersLimit) + " members";
            return false;
        }
        // The null is a placeholder that the value following this key overwrites in place().
        object.members.emplace_back(std::move(name), JsonValue{});
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error
        // while parsing value - invalid literal; last read: '...'": the reason alone.
        std::string reason = e.what();
        if (reason.compare(0, 1, "[") == 0 && reason.find("] ") != std::string::npos) {
            reason = reason.substr(reason.find("] ") + 2);
        }
        if (reason.compare(0, 11, "parse error") == 0 && reason.find(": ") != std::string::npos) {
            reason = reason.substr(reason.find(": ") + 2);
        }
        // Without "; last read" find() gives npos, and substr() then keeps the whole reason.
        reason = reason.substr(0, reason.find("; last read"));
        error_ = "not JSON at byte " + std::to_string(position) + ": " + printable(reason, 120);
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    bool place(JsonValue&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        JsonValue& top = *stack_.back();
        if (top.kind == JsonValue::Kind::Array) {
            top.items.push_back(std::move(value));
        } else {
            // In an object key() has always run just before, so back() is the entry waiting for
            // its value.
            top.members.back().second = std::move(value);
        }
        return true;
    }
    // Finds where place() has just stored a value; call it only right after place(), while that
    // value is still the last one.
    JsonValue* last() {
        if (stack_.empty()) {
            return &root_;
        }
        JsonValue& top = *stack_.back();
        return top.kind == JsonValue::Kind::Array ? &top.items.back() : &top.members.back().second;
    }
    bool open(JsonValue::Kind kind) {
        if (stack_.size() == size_t{JsonDepthLimit}) {
            error_ = "nested deeper than " + std::to_string(JsonDepthLimit) + " levels";
            return false;
        }
        JsonValue v;
        v.kind = kind;
        // The empty container is stored first and its stored place pushed, so that its contents
        // are built inside the tree and need no copy when it closes.
        place(std::move(v));
        stack_.push_back(last());
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    JsonValue& root_;
    // The innermost container is last; empty before the root opens and after it closes.
    std::vector<JsonValue*> stack_;
    std::string error_;
};

} // namespace

// For a value that is no object the list is empty and the result nullptr. The pointer is good only
// while `members` stays unchanged.
const JsonValue* JsonValue::member(const std::string& name) const {
    for (const auto& [key, value] : members) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string printable(const std::string& text, size_t limit) {
    std::string out;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        const std::string shown = byte >= 0x20 && byte < 0x7f ? std::string(1, c) : escaped;
        // An escape is never split, and the dots come on top of the limit: with limit 4, "ab" and
        // a line end give "ab...", as \x0a would make 6 bytes.
        if (out.size() + shown.size() > limit) {
            return out + "...";
        }
        out += shown;
    }
    return out;
}

bool readJson(const std::string& text, JsonValue& value, std::string& error) {
    value = JsonValue{};
    TreeBuilder builder(value);
    // On failure `value` may hold the part of the tree built so far.
    if (!Json::sax_parse(text, &builder)) {
        error = builder.error().empty() ? "not JSON" : builder.error();
        return false;
    }
    return true;
}
