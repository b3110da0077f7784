#pragma once
// How a field value is read from a scene file, written back and copied by instantiate: the
// overloads readFieldValue / writeFieldValue / copyFieldValue for the engine's value types, enums,
// plain records and the containers of them.
//
// A folder with a field type of its own adds the overloads in namespace cf next to the type;
// argument-dependent lookup finds them. References to objects (engine/core/RefCodecs.h) and to
// assets (engine/core/AssetCodecs.h) have headers of their own.
//
// Copying by assignment is only right for a value that holds no reference into the scene: a Ref
// copied that way would still point at the original's objects after instantiate. So the fallback
// copy takes only types the compiler can vouch for (trivially copyable ones, which a Ref never
// is, and strings); any other field type fails to compile until it declares its copyFieldValue.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/fwd.hpp>

#include "engine/core/Arg.h"
#include "engine/core/Color.h"
#include "engine/core/FieldContext.h"
#include "engine/core/TypeInfo.h"
#include "engine/json/Value.h"

namespace cf {

class Component;
class EventList;
template <class T>
class Reflector;

// ---------------------------------------------------------------------------------------------
// Enum names: an enum read from a scene file may be an integer or one of its registered names
// (TypeRegistry::addEnum).

namespace detail {
struct EnumNames {
    std::vector<std::pair<std::string, int>> names;
    const int* valueOf(std::string_view name) const {
        for (const auto& [n, v] : names)
            if (n == name) return &v;
        return nullptr;
    }
    const std::string* nameOf(int value) const {
        for (const auto& [n, v] : names)
            if (v == value) return &n;
        return nullptr;
    }
};
template <class E>
EnumNames& enumNamesOf() {
    static EnumNames names;
    return names;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Plain records (table rows and the like): types with a static reflect(Reflector<T>&) that are
// not components. Their table is built by engine/core/Reflector.h.

template <class T>
concept ReflectedRecord = !std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                          requires(Reflector<T>& r) { T::reflect(r); };

template <class T>
const TypeInfo& recordInfoOf();

// ---------------------------------------------------------------------------------------------
// The engine's value types.

void readFieldValue(bool& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(float& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(double& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(std::string& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(glm::vec2& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(glm::vec3& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(glm::vec4& out, const json::Value& v, FieldReadContext& ctx);
// [x, y, z] euler degrees in the content's order, or [x, y, z, w].
void readFieldValue(glm::quat& out, const json::Value& v, FieldReadContext& ctx);
// [r, g, b] or [r, g, b, a], channels 0..1.
void readFieldValue(Color& out, const json::Value& v, FieldReadContext& ctx);
void readFieldValue(EventList& out, const json::Value& v, FieldReadContext& ctx);
// Constant arguments of event lists: int, float, bool, string or {"ref": id}.
void readFieldValue(Arg& out, const json::Value& v, FieldReadContext& ctx);

void writeFieldValue(bool v, json::Value& out);
void writeFieldValue(float v, json::Value& out);
void writeFieldValue(double v, json::Value& out);
void writeFieldValue(const std::string& v, json::Value& out);
void writeFieldValue(const glm::vec2& v, json::Value& out);
void writeFieldValue(const glm::vec3& v, json::Value& out);
void writeFieldValue(const glm::vec4& v, json::Value& out);
void writeFieldValue(const glm::quat& v, json::Value& out);
void writeFieldValue(const Color& v, json::Value& out);
void writeFieldValue(const EventList& v, json::Value& out);
void writeFieldValue(const Arg& v, json::Value& out);

void copyFieldValue(EventList& dst, const EventList& src, const FieldCopyContext& ctx);
void copyFieldValue(Arg& dst, const Arg& src, const FieldCopyContext& ctx);

namespace detail {
std::int64_t readInteger(const json::Value& v, FieldReadContext& ctx, std::int64_t lo, std::int64_t hi);
int readEnum(const json::Value& v, FieldReadContext& ctx, const EnumNames& names, const std::string& enumName);
void writeInteger(std::int64_t v, json::Value& out);
std::string describeJson(const json::Value& v);  // "a string", "an array", ...
const json::Value& requireArray(const json::Value& v, FieldReadContext& ctx);
json::Value makeArray();
void recordsRead(void* record, const TypeInfo& info, const json::Value& v, FieldReadContext& ctx);
void recordsWrite(const void* record, const TypeInfo& info, json::Value& out);
void recordsCopy(void* dst, const void* src, const TypeInfo& info, const FieldCopyContext& ctx);
}  // namespace detail

// Integers other than bool, with a range check ("300" into a uint8_t is an error, not 44).
template <std::integral I>
    requires(!std::same_as<I, bool>)
void readFieldValue(I& out, const json::Value& v, FieldReadContext& ctx) {
    constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<I>::min());
    constexpr auto hi = std::numeric_limits<I>::max() > static_cast<std::uint64_t>(INT64_MAX)
                            ? INT64_MAX
                            : static_cast<std::int64_t>(std::numeric_limits<I>::max());
    out = static_cast<I>(detail::readInteger(v, ctx, lo, hi));
}
template <std::integral I>
    requires(!std::same_as<I, bool>)
void writeFieldValue(I v, json::Value& out) {
    detail::writeInteger(static_cast<std::int64_t>(v), out);
}

template <class E>
    requires std::is_enum_v<E>
void readFieldValue(E& out, const json::Value& v, FieldReadContext& ctx) {
    out = static_cast<E>(detail::readEnum(v, ctx, detail::enumNamesOf<E>(), detail::readableTypeName(typeid(E))));
}
template <class E>
    requires std::is_enum_v<E>
void writeFieldValue(E v, json::Value& out) {
    const int i = static_cast<int>(v);
    if (const std::string* n = detail::enumNamesOf<E>().nameOf(i)) writeFieldValue(*n, out);
    else detail::writeInteger(i, out);
}

// ---------------------------------------------------------------------------------------------
// The copy rule.

// Field types whose copy is a plain assignment without a word from their author.
template <class T>
concept CopiedByAssignment = std::is_trivially_copyable_v<T> || std::same_as<T, std::string>;

template <class T>
void copyFieldValue(T& dst, const T& src, const FieldCopyContext&) {
    static_assert(CopiedByAssignment<T>,
                  "this field type needs a copy rule: it is not trivially copyable, so it may hold a Ref "
                  "that plain assignment would leave pointing at the original's objects in a copy. Declare "
                  "copyFieldValue(T& dst, const T& src, const FieldCopyContext& ctx) next to the type "
                  "(re-point each Ref through ctx.remap, or assign when it holds none), or include the "
                  "header that declares it (Ref fields: engine/core/RefCodecs.h, asset fields: "
                  "engine/core/AssetCodecs.h)");
    dst = src;
}

// ---------------------------------------------------------------------------------------------
// Optional values, records and lists of any of the above.

template <class T>
void readFieldValue(std::optional<T>& out, const json::Value& v, FieldReadContext& ctx) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    T value{};
    readFieldValue(value, v, ctx);
    out = std::move(value);
}
template <class T>
void writeFieldValue(const std::optional<T>& v, json::Value& out) {
    if (v) writeFieldValue(*v, out);
    else out = json::Value();
}
template <class T>
void copyFieldValue(std::optional<T>& dst, const std::optional<T>& src, const FieldCopyContext& ctx) {
    if (!src) {
        dst.reset();
        return;
    }
    T value{};
    copyFieldValue(value, *src, ctx);
    dst = std::move(value);
}

template <ReflectedRecord T>
void readFieldValue(T& out, const json::Value& v, FieldReadContext& ctx) {
    detail::recordsRead(&out, recordInfoOf<T>(), v, ctx);
}
template <ReflectedRecord T>
void writeFieldValue(const T& v, json::Value& out) {
    detail::recordsWrite(&v, recordInfoOf<T>(), out);
}
template <ReflectedRecord T>
void copyFieldValue(T& dst, const T& src, const FieldCopyContext& ctx) {
    detail::recordsCopy(&dst, &src, recordInfoOf<T>(), ctx);
}

template <class T>
void readFieldValue(std::vector<T>& out, const json::Value& v, FieldReadContext& ctx) {
    const json::Value& arr = detail::requireArray(v, ctx);
    std::vector<T> items;
    items.reserve(arr.size());
    size_t i = 0;
    for (const json::Value& element : arr.array()) {
        FieldReadContext::Scope at(ctx, i++);
        T item{};
        readFieldValue(item, element, ctx);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}
template <class T>
void writeFieldValue(const std::vector<T>& v, json::Value& out) {
    out = detail::makeArray();
    for (const T& item : v) {
        json::Value element;
        writeFieldValue(item, element);
        out.push(std::move(element));
    }
}
template <class T>
void copyFieldValue(std::vector<T>& dst, const std::vector<T>& src, const FieldCopyContext& ctx) {
    std::vector<T> items(src.size());
    for (size_t i = 0; i < src.size(); ++i) copyFieldValue(items[i], src[i], ctx);
    dst = std::move(items);
}

}  // namespace cf
