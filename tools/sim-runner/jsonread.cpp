#include "jsonread.h"

#include <cstring>

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool value(JsonValue& out, int depth) {
        space();
        if (depth > 32 || at_ >= text_.size()) {
            return false;
        }
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            return container(out, c == '{', depth);
        }
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        for (const char* word : {"true", "false", "null"}) {
            if (text_.compare(at_, std::strlen(word), word) == 0) {
                out.kind = word[0] == 'n' ? JsonValue::Kind::Null : JsonValue::Kind::Boolean;
                out.text = word;
                at_ += std::strlen(word);
                return true;
            }
        }
        const size_t start = at_;
        while (at_ < text_.size() && std::strchr("+-0123456789.eE", text_[at_]) != nullptr) {
            ++at_;
        }
        out.kind = JsonValue::Kind::Number;
        out.text = text_.substr(start, at_ - start);
        return at_ > start;
    }

    bool atEnd() {
        space();
        return at_ == text_.size();
    }

  private:
    void space() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) {
            ++at_;
        }
    }

    bool take(char c) {
        space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool container(JsonValue& out, bool object, int depth) {
        out.kind = object ? JsonValue::Kind::Object : JsonValue::Kind::Array;
        ++at_;
        if (take(object ? '}' : ']')) {
            return true;
        }
        do {
            JsonValue item;
            std::string name;
            if (object) {
                space();
                if (!string(name) || !take(':')) {
                    return false;
                }
            }
            if (!value(item, depth + 1)) {
                return false;
            }
            if (object) {
                out.members.emplace_back(std::move(name), std::move(item));
            } else {
                out.items.push_back(std::move(item));
            }
        } while (take(','));
        return take(object ? '}' : ']');
    }

    // The reports escape only quotes and backslashes; other escapes are kept as written.
    bool string(std::string& out) {
        if (at_ >= text_.size() || text_[at_] != '"') {
            return false;
        }
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\' && at_ + 1 < text_.size()) {
                c = text_[++at_];
                if (c != '"' && c != '\\') {
                    out += '\\';
                }
            }
            out += c;
        }
        return false;
    }

    const std::string& text_;
    size_t at_ = 0;
};

} // namespace

const JsonValue* JsonValue::member(const std::string& name) const {
    for (const auto& [key, value] : members) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

bool readJson(const std::string& text, JsonValue& value, std::string& error) {
    Reader reader(text);
    if (!reader.value(value, 0) || !reader.atEnd()) {
        error = "not a JSON object on one line";
        return false;
    }
    return true;
}
