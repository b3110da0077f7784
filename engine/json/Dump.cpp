/*
 * Serialises a Value tree to JSON text. dump() creates one Writer whose write() dispatches on the
 * type and recurses through writeArray and writeObject, all appending to the same string, which
 * take() finally moves out, so a Writer is good for one document. The depth travels as a parameter
 * and matters only to newline().
 */
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/json/Value.h"

namespace cf::json {
namespace {

class Writer {
public:
    explicit Writer(int indent) : indent_(indent) {}

    void write(const Value& v, int depth) {
        switch (v.type()) {
        case Type::Null: out_ += "null"; break;
        case Type::Bool: out_ += v.asBool() ? "true" : "false"; break;
        case Type::Number:
            // JSON has no spelling for NaN or infinity; null is what readers expect instead.
            if (std::isfinite(v.asDouble())) out_ += *v.text();
            else out_ += "null";
            break;
        case Type::String: writeString(v.asString()); break;
        case Type::Array: writeArray(v.array(), depth); break;
        case Type::Object: writeObject(v.members(), depth); break;
        }
    }

    std::string take() { return std::move(out_); }

private:
    void writeString(const std::string& s) {
        // With ensure_ascii false, é stays as its UTF-8 bytes instead of becoming an escape. The
        // replace handler matters because the default one throws on invalid UTF-8.
        out_ += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    void writeArray(const Value::Array& items, int depth) {
        if (items.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0) out_ += ',';
            newline(depth + 1);
            write(items[k], depth + 1);
        }
        newline(depth);
        out_ += ']';
    }

    void writeObject(const Value::Members& members, int depth) {
        if (members.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (k > 0) out_ += ',';
            newline(depth + 1);
            writeString(members[k].first);
            out_ += indent_ >= 0 ? ": " : ":";
            write(members[k].second, depth + 1);
        }
        newline(depth);
        out_ += '}';
    }

    void newline(int depth) {
        // This must precede the cast below, which would turn a negative indent into a huge count.
        // Indent 0 still breaks lines; indent 2 at depth 3 gives six spaces.
        if (indent_ < 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent_), ' ');
    }

    int indent_;
    std::string out_;
};

}  // namespace

std::string dump(const Value& v, int indent) {
    Writer w(indent);
    w.write(v, 0);
    return w.take();
}

}  // namespace cf::json
