// Readers, writers and copiers of the engine's own field value types.
#include "engine/core/FieldCodecs.h"

#include <cmath>
#include <string>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefCodecs.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"

namespace cf {

namespace detail {

// Gives the "got ..." half of the error messages. Numbers are quoted from their text and strings
// in full, so the author can search the scene file for them.
std::string describeJson(const json::Value& v) {
    switch (v.type()) {
    case json::Type::Null: return "null";
    case json::Type::Bool: return v.asBool() ? "true" : "false";
    case json::Type::Number: return "the number " + v.text().value_or("?");
    case json::Type::String: return "the string \"" + v.asString() + "\"";
    case json::Type::Array: return "an array";
    case json::Type::Object: return "an object";
    }
    return "a value";
}

// Both bounds are inclusive. With the int16_t limits, 70000 fails as "integer 70000 is out of
// range (-32768 to 32767)". `fail` does not return, so the code after each check may rely on it.
std::int64_t readInteger(const json::Value& v, FieldReadContext& ctx, std::int64_t lo, std::int64_t hi) {
    if (!v.isNumber()) ctx.fail("expected an integer, got " + describeJson(v));
    // Must come before `asInt`: a value such as 2.5 is a number but has no integer to read.
    if (!v.isInteger()) ctx.fail("expected an integer, got " + describeJson(v));
    const std::int64_t i = v.asInt();
    if (i < lo || i > hi)
        ctx.fail("integer " + std::to_string(i) + " is out of range (" + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
    return i;
}

int readEnum(const json::Value& v, FieldReadContext& ctx, const EnumNames& names, const std::string& enumName) {
    if (v.isString()) {
        // Names must match exactly, including case. An unknown name is an error that lists the
        // registered ones, or asks for the number when none are registered.
        if (const int* value = names.valueOf(v.asString())) return *value;
        std::string known;
        for (const auto& [n, value] : names.names) known += (known.empty() ? "" : ", ") + n;
        ctx.fail("unknown " + enumName + " value \"" + v.asString() + "\"" +
                 (known.empty() ? std::string(" (give its number)") : " (known: " + known + ")"));
    }
    if (!v.isNumber())
        ctx.fail("expected a " + enumName + " value (a number or a name), got " + describeJson(v));
    // A number is accepted even if no name is registered for it; it just has to fit in 32 bits.
    return static_cast<int>(readInteger(v, ctx, INT32_MIN, INT32_MAX));
}

void writeInteger(std::int64_t v, json::Value& out) { out = json::Value(v); }

// A null target becomes JSON null. A component also gets its type name, because the "ref" entry
// alone would not say which component is meant.
void writeRefName(const Object* target, json::Value& out) {
    if (!target) {
        out = json::Value();
        return;
    }
    out = json::Value::object();
    out.set("ref", json::Value(target->name()));
    if (auto* c = dynamic_cast<const Component*>(target)) out.set("component", json::Value(c->typeName()));
}

void failNoComponent(FieldReadContext& ctx, const GameObject& go, const std::string& type) {
    ctx.fail("object '" + go.name() + "' has no component '" + type + "'");
}

// Hands back the same value, so a caller can check and use it in one expression. The reference
// lives as long as `v`.
const json::Value& requireArray(const json::Value& v, FieldReadContext& ctx) {
    if (!v.isArray()) ctx.fail("expected an array, got " + describeJson(v));
    return v;
}

json::Value makeArray() { return json::Value::emptyArray(); }

// Reads the keys present in the JSON; a field that is not mentioned keeps the value `record`
// already had. Fields are filled one by one, so an error midway leaves the earlier ones changed.
void recordsRead(void* record, const TypeInfo& info, const json::Value& v, FieldReadContext& ctx) {
    if (!v.isObject()) ctx.fail("expected an object (" + info.name + "), got " + describeJson(v));
    for (const auto& [key, value] : v.members()) {
        // Entered before the lookup, so that the error for an unknown field has the offending key
        // in its path too.
        FieldReadContext::Scope at(ctx, key);
        const FieldInfo* f = info.field(key);
        if (!f) ctx.fail("unknown field '" + key + "' in " + info.name);
        f->access->read(record, value, ctx);
    }
}

// Writes the whole table in its own order, including fields that still hold their defaults.
void recordsWrite(const void* record, const TypeInfo& info, json::Value& out) {
    out = json::Value::object();
    for (const FieldInfo& f : info.fields) {
        json::Value value;
        f.access->write(record, value);
        out.set(f.name, std::move(value));
    }
}

// `dst` and `src` must both be of the type `info` describes, as the void pointers carry no check.
// Going field by field lets each one use its own copy rule, which re-points references inside the
// record.
void recordsCopy(void* dst, const void* src, const TypeInfo& info, const FieldCopyContext& ctx) {
    for (const FieldInfo& f : info.fields) f.access->copy(dst, src, ctx);
}

namespace {
// An array of exactly `minCount`..`maxCount` numbers.
const json::Value::Array& numberArray(const json::Value& v, FieldReadContext& ctx, size_t minCount, size_t maxCount,
                                      const char* what) {
    // Ends in `fail`, so it throws whenever called and the code below it can assume a valid array.
    // [1, 2] read as a vec3 gives "expected [x, y, z], got an array of 2 values".
    auto bad = [&] {
        ctx.fail(std::string("expected ") + what + ", got " +
                 (v.isArray() ? "an array of " + std::to_string(v.size()) + " values" : describeJson(v)));
    };
    // The array test comes first, so the size is compared only for arrays.
    if (!v.isArray() || v.size() < minCount || v.size() > maxCount) bad();
    for (const json::Value& e : v.array())
        if (!e.isNumber()) bad();
    return v.array();
}
float num(const json::Value& v) { return static_cast<float>(v.asDouble()); }
json::Value floats(std::initializer_list<float> values) {
    json::Value out = json::Value::emptyArray();
    for (float f : values) out.push(json::Value(f));
    return out;
}
}  // namespace

}  // namespace detail

void readFieldValue(bool& out, const json::Value& v, FieldReadContext& ctx) {
    if (!v.isBool()) ctx.fail("expected true or false, got " + detail::describeJson(v));
    out = v.asBool();
}

void readFieldValue(float& out, const json::Value& v, FieldReadContext& ctx) {
    if (!v.isNumber()) ctx.fail("expected a number, got " + detail::describeJson(v));
    const double d = v.asDouble();
    // Checked as a double, before narrowing: 1e39 is a fine double but exceeds the largest float,
    // about 3.4e38.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.fail("number " + v.text().value_or("") + " is too large for a float");
    out = static_cast<float>(d);
}

void readFieldValue(double& out, const json::Value& v, FieldReadContext& ctx) {
    if (!v.isNumber()) ctx.fail("expected a number, got " + detail::describeJson(v));
    out = v.asDouble();
}

void readFieldValue(std::string& out, const json::Value& v, FieldReadContext& ctx) {
    if (!v.isString()) ctx.fail("expected a string, got " + detail::describeJson(v));
    out = v.asString();
}

void readFieldValue(glm::vec2& out, const json::Value& v, FieldReadContext& ctx) {
    // `numberArray` has settled the count and the element types, so the fixed indices here and in
    // the readers below stay in range.
    const auto& a = detail::numberArray(v, ctx, 2, 2, "[x, y]");
    out = {detail::num(a[0]), detail::num(a[1])};
}

void readFieldValue(glm::vec3& out, const json::Value& v, FieldReadContext& ctx) {
    const auto& a = detail::numberArray(v, ctx, 3, 3, "[x, y, z]");
    out = {detail::num(a[0]), detail::num(a[1]), detail::num(a[2])};
}

void readFieldValue(glm::vec4& out, const json::Value& v, FieldReadContext& ctx) {
    const auto& a = detail::numberArray(v, ctx, 4, 4, "[x, y, z, w]");
    out = {detail::num(a[0]), detail::num(a[1]), detail::num(a[2]), detail::num(a[3])};
}

void readFieldValue(glm::quat& out, const json::Value& v, FieldReadContext& ctx) {
    const auto& a = detail::numberArray(v, ctx, 3, 4, "euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    // The element count picks the form: three values are euler angles, four a quaternion.
    if (a.size() == 3) {
        out = math::fromEuler({detail::num(a[0]), detail::num(a[1]), detail::num(a[2])});
        return;
    }
    // The file has w last while the constructor takes it first, hence a[3] in front. [0, 0, 0, 1]
    // is the identity.
    glm::quat q(detail::num(a[3]), detail::num(a[0]), detail::num(a[1]), detail::num(a[2]));
    const float len = glm::length(q);
    // Written as a negated comparison so that a NaN length fails as well. This has to precede the
    // division below.
    if (!(len > 1e-6f) || !std::isfinite(len)) ctx.fail("quaternion [x, y, z, w] has no length");
    // Normalises, so hand-written values need not have unit length: [0, 0, 0, 2] becomes [0, 0, 0,
    // 1].
    out = q / len;
}

void readFieldValue(Color& out, const json::Value& v, FieldReadContext& ctx) {
    const auto& a = detail::numberArray(v, ctx, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    // Without a fourth value the colour is opaque.
    out = Color(detail::num(a[0]), detail::num(a[1]), detail::num(a[2]), a.size() == 4 ? detail::num(a[3]) : 1.f);
}

void readFieldValue(Arg& out, const json::Value& v, FieldReadContext& ctx) {
    switch (v.type()) {
    case json::Type::Null: out = std::monostate{}; return;
    case json::Type::Bool: out = v.asBool(); return;
    case json::Type::String: out = v.asString(); return;
    case json::Type::Number: {
        // 3 is an int argument, 3.0 or 3e0 a float one: the text says which was meant.
        const std::string text = v.text().value_or("");
        const bool looksFloat = text.find_first_of(".eE") != std::string::npos;
        // An integer without a point or exponent must fit an int: 3000000000 is a range error and
        // does not turn into a float.
        if (!looksFloat && v.isInteger()) out = static_cast<int>(detail::readInteger(v, ctx, INT32_MIN, INT32_MAX));
        else out = static_cast<float>(v.asDouble());
        return;
    }
    // The reference is resolved while reading, so a malformed or dangling one fails the load
    // instead of a later `invoke`.
    case json::Type::Object: out = Ref<GameObject>(&ctx.refTarget(v)); return;
    case json::Type::Array: break;
    }
    ctx.fail("expected an argument (int, float, bool, string or {\"ref\": id}), got " + detail::describeJson(v));
}

void writeFieldValue(bool v, json::Value& out) { out = json::Value(v); }
void writeFieldValue(float v, json::Value& out) { out = json::Value(v); }
void writeFieldValue(double v, json::Value& out) { out = json::Value(v); }
void writeFieldValue(const std::string& v, json::Value& out) { out = json::Value(v); }
void writeFieldValue(const glm::vec2& v, json::Value& out) { out = detail::floats({v.x, v.y}); }
void writeFieldValue(const glm::vec3& v, json::Value& out) { out = detail::floats({v.x, v.y, v.z}); }
void writeFieldValue(const glm::vec4& v, json::Value& out) { out = detail::floats({v.x, v.y, v.z, v.w}); }
// The order x, y, z, w matches the four-value form of the reader. A rotation given as euler
// degrees is therefore written back as a quaternion.
void writeFieldValue(const glm::quat& v, json::Value& out) { out = detail::floats({v.x, v.y, v.z, v.w}); }
void writeFieldValue(const Color& v, json::Value& out) { out = detail::floats({v.r, v.g, v.b, v.a}); }

void writeFieldValue(const Arg& v, json::Value& out) {
    // One overload per alternative of Arg, so a bool stays true or false and is not converted to a
    // number.
    struct Write {
        json::Value& out;
        void operator()(std::monostate) const { out = json::Value(); }
        void operator()(int i) const { out = json::Value(i); }
        void operator()(float f) const { out = json::Value(f); }
        void operator()(bool b) const { out = json::Value(b); }
        void operator()(const std::string& s) const { out = json::Value(s); }
        // A reference that yields no object is written as null, which reads back as no argument.
        void operator()(const Ref<GameObject>& r) const { detail::writeRefName(r.get(), out); }
    };
    std::visit(Write{out}, v);
}

// Only an object reference needs care; the other alternatives are plain values. If a copied tree
// holds a button whose argument is its own child, the new button refers to the new child, while an
// object outside the tree stays shared.
void copyFieldValue(Arg& dst, const Arg& src, const FieldCopyContext& ctx) {
    if (const auto* r = std::get_if<Ref<GameObject>>(&src)) {
        GameObject* go = r->get();
        // The cast relies on `map` having paired a GameObject with a GameObject. A null reference
        // skips `remap` and stays null.
        dst = Ref<GameObject>(go ? static_cast<GameObject*>(ctx.remap(go)) : nullptr);
    } else {
        dst = src;
    }
}

}  // namespace cf
