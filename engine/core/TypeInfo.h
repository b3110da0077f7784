#pragma once
// What the engine knows about a component or record type: how to make one, which frame
// callbacks it overrides, and its reflection table (fields and callable methods).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Arg.h"

namespace cf {

class Component;
namespace json {
class Value;
}
class FieldReadContext;
class FieldCopyContext;

// Type-erased access to one reflected field. `object` is a Component* for component types
// and a pointer to the record itself for plain records.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void read(void* object, const json::Value& v, FieldReadContext& ctx) const = 0;
    virtual void copy(void* dst, const void* src, const FieldCopyContext& ctx) const = 0;
    virtual void write(const void* object, json::Value& out) const = 0;
};

struct FieldInfo {
    std::string name;
    std::shared_ptr<const FieldAccess> access;
};

// The kind of the single argument a reflected method takes.
enum class ArgKind : uint8_t { None, Int, Float, Bool, String, Object, Enum };

struct MethodInfo {
    ArgKind kind = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

enum CallbackBits : uint8_t { kUpdateBit = 1, kFixedUpdateBit = 2, kLateUpdateBit = 4 };

struct TypeInfo {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types
    uint8_t callbacks = 0;                              // CallbackBits the type overrides
    bool registered = false;
    bool reflected = false;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::vector<MethodInfo>, std::less<>> methods;

    const FieldInfo* field(std::string_view fieldName) const;
    const std::vector<MethodInfo>* methodOverloads(std::string_view methodName) const;
};

namespace detail {
std::string readableTypeName(const std::type_info& t);

// A callback counts as overridden when the member it names is no longer Component's own
// (an inaccessible member can only be the type's own override).
template <class T>
constexpr bool overridesUpdate() {
    if constexpr (requires { &T::update; }) return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool overridesFixedUpdate() {
    if constexpr (requires { &T::fixedUpdate; })
        return !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool overridesLateUpdate() {
    if constexpr (requires { &T::lateUpdate; })
        return !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    else return true;
}

template <class T>
TypeInfo makeComponentTypeInfo() {
    TypeInfo info;
    info.name = readableTypeName(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    info.callbacks = static_cast<uint8_t>((overridesUpdate<T>() ? kUpdateBit : 0) |
                                          (overridesFixedUpdate<T>() ? kFixedUpdateBit : 0) |
                                          (overridesLateUpdate<T>() ? kLateUpdateBit : 0));
    return info;
}
}  // namespace detail

// One TypeInfo per component type for the whole program; registration (TypeRegistry::add)
// names it and fills its reflection table.
template <class T>
TypeInfo& typeInfoOf() {
    static TypeInfo info = detail::makeComponentTypeInfo<T>();
    return info;
}

}  // namespace cf
