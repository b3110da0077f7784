#pragma once
// How the single Arg of a call by name (messages, scheduled calls, event lists) turns into the
// parameter of a reflected method, and what a method's result does afterwards.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace cf::detail {

// The kind of argument a parameter type takes.
template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_enum_v<D>) return ArgKind::Enum;
    else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else return ArgKind::Object;
}

[[noreturn]] void badArgument(const Arg& arg, const char* wanted);
GameObject* argObject(const Arg& arg);  // the object of an object argument; null for none

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class A>
std::remove_cvref_t<A> convertArg(const Arg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        badArgument(arg, "bool");
    } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        badArgument(arg, "int");
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        badArgument(arg, "float");
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&arg)) return D(*s);
        badArgument(arg, "string");
    } else if constexpr (IsRef<D>::value) {
        using Target = typename IsRef<D>::Target;
        GameObject* go = argObject(arg);
        if constexpr (std::is_same_v<Target, GameObject>) return Ref<GameObject>(go);
        else if constexpr (std::is_same_v<Target, Transform>) return Ref<Transform>(go ? &go->transform() : nullptr);
        else return Ref<Target>(go ? go->getComponent<Target>() : nullptr);
    } else if constexpr (std::is_pointer_v<D>) {
        using Target = std::remove_cv_t<std::remove_pointer_t<D>>;
        GameObject* go = argObject(arg);
        if constexpr (std::is_same_v<Target, GameObject>) return go;
        else if constexpr (std::is_same_v<Target, Transform>) return go ? &go->transform() : nullptr;
        else return go ? go->getComponent<Target>() : nullptr;
    } else {
        static_assert(IsRef<D>::value, "method arguments are int, float, bool, string, enum, Ref or pointer");
    }
}

// A reflected method that returns a Routine starts it on the component it was called on.
template <class R>
void finishCall(Component& c, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) c.startCoroutine(std::move(result));
    else (void)result;
}

}  // namespace cf::detail
