/*
 * Implements the JSON value on top of one variant. Strict reads check the type first and throw
 * through typeMismatch(), while the keyed get functions go through find() and fall back to a
 * default, an empty container or no value. Flags are decided on the result of text(), so strings,
 * numbers and booleans share one rule. The builders reach the container through the mutable
 * accessors, so building on the wrong type throws as well.
 */
#include "engine/json/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cf::json {

const char* typeName(Type t) {
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    }
    // Reached only by a value outside the enum, since the switch covers each enumerator.
    return "unknown";
}

Value::Number Value::Number::fromInt(std::int64_t v) {
    return Number{static_cast<double>(v), v, true, std::to_string(v)};
}

// Fills in the double, its shortest text and, where possible, the integer view: 2.0 gives i = 2
// and text "2", while 1.5 stays non-integral and i is left at 0.
Value::Number Value::Number::fromDouble(double v) {
    Number n{v, 0, false, {}};
    // Integral doubles in int64 range also read as integers ("layer": 2.0). The bounds are
    // exact powers of two, so the cast below cannot overflow.
    if (std::isfinite(v) && v == std::trunc(v) && v >= -9223372036854775808.0 &&
        v < 9223372036854775808.0) {
        n.i = static_cast<std::int64_t>(v);
        n.integral = true;
    }
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters. It adds no terminating zero, so the end comes from r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    n.text.assign(buf, r.ptr);
    return n;
}

Value Value::object() {
    Value v;
    v.data_ = Members{};
    return v;
}

Value Value::emptyArray() {
    Value v;
    v.data_ = Array{};
    return v;
}

// The given text replaces the generated one, so 12.50 keeps its trailing zero while d holds 12.5.
// Without an integer, fromDouble() still marks a text such as 2.0 as integral.
Value Value::numberFromText(double d, std::optional<std::int64_t> integer, std::string text) {
    Number n = integer ? Number::fromInt(*integer) : Number::fromDouble(d);
    n.text = std::move(text);
    Value v;
    v.data_ = std::move(n);
    return v;
}

void Value::typeMismatch(Type wanted) const {
    throw TypeError(std::string("expected ") + typeName(wanted) + ", got " + typeName(type()));
}

bool Value::isInteger() const {
    const auto* n = std::get_if<Number>(&data_);
    return n && n->integral;
}

bool Value::asBool() const {
    if (!isBool()) typeMismatch(Type::Bool);
    return std::get<bool>(data_);
}

std::int64_t Value::asInt() const {
    if (!isNumber()) typeMismatch(Type::Number);
    const Number& n = std::get<Number>(data_);
    // A number that isn't integral is refused rather than truncated: 1.5 throws, and so does
    // 18446744073709551615, which lies above the int64 range.
    if (!n.integral) throw TypeError("expected an integer, got " + n.text);
    return n.i;
}

double Value::asDouble() const {
    if (!isNumber()) typeMismatch(Type::Number);
    return std::get<Number>(data_).d;
}

const std::string& Value::asString() const {
    if (!isString()) typeMismatch(Type::String);
    return std::get<std::string>(data_);
}

const Value::Array& Value::array() const {
    if (!isArray()) typeMismatch(Type::Array);
    return std::get<Array>(data_);
}

Value::Array& Value::array() {
    if (!isArray()) typeMismatch(Type::Array);
    return std::get<Array>(data_);
}

const Value::Members& Value::members() const {
    if (!isObject()) typeMismatch(Type::Object);
    return std::get<Members>(data_);
}

Value::Members& Value::members() {
    if (!isObject()) typeMismatch(Type::Object);
    return std::get<Members>(data_);
}

std::size_t Value::size() const {
    if (isArray()) return std::get<Array>(data_).size();
    if (isObject()) return std::get<Members>(data_).size();
    return 0;
}

// Linear scan in document order, so the first of several equal names wins. The pointer refers into
// this value's member vector and may dangle once a member is added.
const Value* Value::find(std::string_view key) const {
    const auto* m = std::get_if<Members>(&data_);
    if (!m) return nullptr;
    const auto it = std::find_if(m->begin(), m->end(), [&](const Member& e) { return e.first == key; });
    return it == m->end() ? nullptr : &it->second;
}

Value* Value::find(std::string_view key) {
    // Casting const away is sound here because this overload runs only on a non-const Value, so
    // the member found is not const either.
    return const_cast<Value*>(std::as_const(*this).find(key));
}

std::vector<const Value*> Value::findAll(std::string_view key) const {
    std::vector<const Value*> out;
    if (const auto* m = std::get_if<Members>(&data_)) {
        for (const Member& e : *m)
            if (e.first == key) out.push_back(&e.second);
    }
    return out;
}

bool Value::getBool(std::string_view key, bool def) const {
    const Value* v = find(key);
    return v && v->isBool() ? v->asBool() : def;
}

std::int64_t Value::getInt(std::string_view key, std::int64_t def) const {
    const Value* v = find(key);
    // The isInteger() check keeps asInt() from throwing: a stored 2.5 gives the default, and 2.0
    // gives 2.
    return v && v->isInteger() ? v->asInt() : def;
}

double Value::getDouble(std::string_view key, double def) const {
    const Value* v = find(key);
    return v && v->isNumber() ? v->asDouble() : def;
}

std::string Value::getString(std::string_view key, std::string def) const {
    const Value* v = find(key);
    return v && v->isString() ? v->asString() : def;
}

std::optional<std::string> Value::text() const {
    switch (type()) {
    case Type::String: return std::get<std::string>(data_);
    case Type::Number: return std::get<Number>(data_).text;
    case Type::Bool: return std::string(std::get<bool>(data_) ? "true" : "false");
    default: return std::nullopt;
    }
}

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal also compares lengths, so "false" and "falsehood"
    // differ. Only ASCII letters are folded, independent of the locale.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}
}  // namespace

// The number 0 counts as true because its text "0" is neither empty nor "false". Null, arrays and
// objects yield no text and so count as false.
bool Value::asFlag() const {
    const std::optional<std::string> t = text();
    return t && !t->empty() && !equalsIgnoringCase(*t, "false");
}

bool Value::getFlag(std::string_view key) const {
    const Value* v = find(key);
    return v && v->asFlag();
}

std::optional<std::string> Value::getText(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->text() : std::nullopt;
}

const Value& Value::getObject(std::string_view key) const {
    // One shared empty object outlives each call, so the returned reference stays valid and
    // lookups can be chained through missing levels. A found member is returned by reference into
    // this value instead.
    static const Value empty = object();
    const Value* v = find(key);
    return v && v->isObject() ? *v : empty;
}

const Value& Value::getArray(std::string_view key) const {
    static const Value empty = emptyArray();
    const Value* v = find(key);
    return v && v->isArray() ? *v : empty;
}

Value& Value::set(std::string key, Value v) {
    // Only the first match is overwritten, in its place; later members with the same name remain.
    // On a non-object find() gives null, so add() is reached and throws TypeError.
    if (Value* existing = find(key)) {
        *existing = std::move(v);
        return *this;
    }
    return add(std::move(key), std::move(v));
}

Value& Value::add(std::string key, Value v) {
    members().emplace_back(std::move(key), std::move(v));
    return *this;
}

Value& Value::push(Value v) {
    array().push_back(std::move(v));
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return asBool() == other.asBool();
    case Type::Number: {
        const Number& a = std::get<Number>(data_);
        const Number& b = std::get<Number>(other.data_);
        // Integers compare exactly when both sides have one: 9007199254740993 and 9007199254740992
        // differ although they round to the same double. Otherwise the doubles decide, so NaN is
        // unequal even to itself. The text is ignored, which makes 1 and 1.0 equal.
        return a.integral && b.integral ? a.i == b.i : a.d == b.d;
    }
    case Type::String: return asString() == other.asString();
    case Type::Array: return array() == other.array();
    case Type::Object: return members() == other.members();
    }
    return false;
}

}  // namespace cf::json
