// Reads text into the ordered model through nlohmann's SAX interface: its DOM would fold members
// with the same name into one, and the documents we read need both.

#include <nlohmann/json.hpp>

#include "engine/json/Value.h"

namespace cf::json {
namespace {

using nlohmann::json;

struct Position {
    std::size_t line = 1, column = 1;
};

Position positionOf(std::string_view text, std::size_t offset) {
    Position p;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t k = 0; k < end; ++k) {
        if (text[k] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// The SAX callbacks carry no position, so when the depth limit stops the parse we find the
// bracket that crossed it ourselves. Everything before it was accepted, so a simple scan that
// skips strings is exact.
std::size_t offsetOfTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return k;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 3: "; we report the position our own way and keep the reason.
std::string reasonOf(const std::string& what) {
    std::string s = what;
    if (s.rfind("[json.exception.", 0) == 0) {
        if (const auto close = s.find("] "); close != std::string::npos) s.erase(0, close + 2);
    }
    if (s.rfind("parse error", 0) == 0) {
        if (const auto colon = s.find(": "); colon != std::string::npos) s.erase(0, colon + 2);
    }
    return s;
}

class Builder {
public:
    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t v) { return put(Value(static_cast<std::int64_t>(v))); }
    bool number_unsigned(json::number_unsigned_t v) { return put(Value(static_cast<std::uint64_t>(v))); }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        return put(Value::numberFromText(v, std::nullopt, text));
    }
    bool string(json::string_t& s) { return put(Value(std::move(s))); }
    bool binary(json::binary_t&) { return false; }  // not produced by the text format

    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(json::string_t& k) {
        pendingKeys_.push_back(std::move(k));
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::emptyArray()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& ex) {
        // position counts the bytes read so far, the offending one included. A number too large
        // for a double is only found after reading all of it: point at its first digit.
        const std::size_t back = dynamic_cast<const nlohmann::detail::out_of_range*>(&ex) ? lastToken.size() : 1;
        errorOffset_ = position >= back ? position - back : 0;
        reason_ = reasonOf(ex.what());
        return false;
    }

    std::optional<Value>& root() { return root_; }
    const std::string& reason() const { return reason_; }
    std::optional<std::size_t> errorOffset() const { return errorOffset_; }
    bool tooDeep() const { return tooDeep_; }

private:
    bool open(Value container) {
        if (static_cast<int>(stack_.size()) >= maxDepth) {
            tooDeep_ = true;
            return false;
        }
        stack_.push_back(std::move(container));
        return true;
    }
    bool close() {
        Value done = std::move(stack_.back());
        stack_.pop_back();
        return put(std::move(done));
    }
    bool put(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
        } else if (stack_.back().isArray()) {
            stack_.back().push(std::move(v));
        } else {
            stack_.back().add(std::move(pendingKeys_.back()), std::move(v));
            pendingKeys_.pop_back();
        }
        return true;
    }

    std::vector<Value> stack_;
    std::vector<std::string> pendingKeys_;
    std::optional<Value> root_;
    std::string reason_;
    std::optional<std::size_t> errorOffset_;
    bool tooDeep_ = false;
};

ParseResult failure(std::string_view text, std::size_t offset, const std::string& reason) {
    const Position p = positionOf(text, offset);
    ParseResult r;
    r.line = p.line;
    r.column = p.column;
    r.error = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " + reason;
    return r;
}

}  // namespace

ParseResult parse(std::string_view text) {
    Builder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        return failure(text, builder.errorOffset().value_or(0), reasonOf(e.what()));
    }
    if (builder.tooDeep()) {
        return failure(text, offsetOfTooDeep(text),
                       "nested deeper than " + std::to_string(maxDepth) + " levels");
    }
    if (!ok || !builder.root()) {
        return failure(text, builder.errorOffset().value_or(0),
                       builder.reason().empty() ? "not a JSON document" : builder.reason());
    }
    ParseResult r;
    r.value = std::move(builder.root());
    return r;
}

}  // namespace cf::json
