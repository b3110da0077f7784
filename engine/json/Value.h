#pragma once
// The JSON document model used by scene files, snapshots and the publisher's server documents.
//
// Objects keep every member in document order, repeated names included: the ads document relies
// on both (placement lists are read in order, and two entries for one placement both stay).
// Numbers keep the text they were written with, so an id given as a number reads back exactly.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace cf::json {

// Thrown by the strict reads (asInt(), members(), ...) when the value has another type.
struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Type { Null, Bool, Number, String, Array, Object };
const char* typeName(Type t);  // "null", "bool", "number", "string", "array", "object"

class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Members = std::vector<Member>;

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I i) : data_(makeInteger(i)) {}
    template <std::floating_point F>
    Value(F f) : data_(Number::fromDouble(static_cast<double>(f))) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}

    static Value object();
    static Value emptyArray();  // array() is the accessor below
    // A number as the parser saw it: its value and its exact text in the document.
    static Value numberFromText(double d, std::optional<std::int64_t> integer, std::string text);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    // A number with an integral value that fits in int64 (2 and 2.0 both are).
    bool isInteger() const;

    // Strict reads: throw TypeError when the type does not match.
    bool asBool() const;
    std::int64_t asInt() const;  // integers only (isInteger())
    double asDouble() const;     // any number
    const std::string& asString() const;
    const Array& array() const;
    Array& array();
    const Members& members() const;
    Members& members();
    std::size_t size() const;  // elements or members; 0 for scalars

    // Lookups never throw; on a non-object they find nothing.
    const Value* find(std::string_view key) const;  // first member of that name
    Value* find(std::string_view key);
    std::vector<const Value*> findAll(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Soft reads: the default for a missing member or one of another type.
    bool getBool(std::string_view key, bool def = false) const;
    std::int64_t getInt(std::string_view key, std::int64_t def = 0) const;
    double getDouble(std::string_view key, double def = 0.0) const;
    std::string getString(std::string_view key, std::string def = {}) const;

    // The server documents' reading rules.
    // text(): a string as it is, a number by its text in the document, a boolean as "true" or
    // "false"; null, arrays and objects have no text.
    std::optional<std::string> text() const;
    // A flag is false when it has no text, when the text is empty or "false" in any letter case;
    // any other text ("true", "yes", "0") is true.
    bool asFlag() const;
    bool getFlag(std::string_view key) const;  // a missing member is false
    std::optional<std::string> getText(std::string_view key) const;  // missing: no value
    // A missing or non-object member reads as an empty object, a missing or non-array member
    // (a single string, say) as an empty array.
    const Value& getObject(std::string_view key) const;
    const Value& getArray(std::string_view key) const;

    // Builders. set() replaces the first member of that name or appends one; add() always
    // appends, so a document with repeated names can be written too.
    Value& set(std::string key, Value v);
    Value& add(std::string key, Value v);
    Value& push(Value v);

    // Structural equality: member order and repeated names count; numbers compare by value.
    bool operator==(const Value& other) const;

private:
    struct Number {
        double d = 0.0;
        std::int64_t i = 0;
        bool integral = false;  // i holds the exact value
        std::string text;
        static Number fromInt(std::int64_t v);
        static Number fromDouble(double v);
    };
    template <std::integral I>
    static Number makeInteger(I v) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (v > static_cast<std::uint64_t>(INT64_MAX)) {
                Number n = Number::fromDouble(static_cast<double>(v));
                n.text = std::to_string(v);
                return n;
            }
        }
        return Number::fromInt(static_cast<std::int64_t>(v));
    }
    [[noreturn]] void typeMismatch(Type wanted) const;

    // Alternatives in the order of Type.
    std::variant<std::monostate, bool, Number, std::string, Array, Members> data_;
};

struct ParseResult {
    std::optional<Value> value;
    std::string error;  // "line L, column C: what went wrong" when value is empty
    std::size_t line = 0, column = 0;  // 1-based position of the error
};

// Containers nested deeper than this are refused, so a hostile document cannot exhaust the stack.
inline constexpr int maxDepth = 512;

// Never throws. Exactly one JSON value, optionally surrounded by white space.
ParseResult parse(std::string_view text);
// indent < 0: compact; otherwise pretty-printed with that many spaces per level. Numbers keep
// their document text; strings with broken UTF-8 get U+FFFD in place of the bad bytes.
std::string dump(const Value& v, int indent = -1);

}  // namespace cf::json
