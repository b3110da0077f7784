#pragma once
// Fields that reference objects of the scene: Ref<GameObject>, Ref<Transform> and Ref<T> for any
// component type T. In a scene file: null, {"ref": id} (the object, its transform, or its first
// component of type T) or {"ref": id, "component": "<registered type>"}. A copy made by
// instantiate re-points a reference into the copied tree at the copy. Errors name a component
// type by the name scene files use for it, which need not be its C++ name.
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace cf {

namespace detail {
void writeRefName(const Object* target, json::Value& out);
[[noreturn]] void failNoComponent(FieldReadContext& ctx, const GameObject& go, const std::string& type);
}  // namespace detail

template <class T>
void readFieldValue(Ref<T>& out, const json::Value& v, FieldReadContext& ctx) {
    if (v.isNull()) {
        out = Ref<T>();
        return;
    }
    GameObject& go = ctx.refTarget(v);
    if constexpr (std::is_same_v<T, GameObject>) {
        out = Ref<T>(&go);
    } else if constexpr (std::is_same_v<T, Transform>) {
        out = Ref<T>(&go.transform());
    } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref fields name game objects or components");
        if (const json::Value* comp = v.find("component")) {
            if (!comp->isString()) ctx.fail("\"component\" must be a type name string");
            Component* c = go.getComponentByTypeName(comp->asString());
            if (!c) detail::failNoComponent(ctx, go, comp->asString());
            T* t = dynamic_cast<T*>(c);
            if (!t) ctx.fail("component '" + comp->asString() + "' of object '" + go.name() + "' is not a " +
                             typeInfoOf<T>().name);
            out = Ref<T>(t);
        } else {
            T* t = go.getComponent<T>();
            if (!t) detail::failNoComponent(ctx, go, typeInfoOf<T>().name);
            out = Ref<T>(t);
        }
    }
}
template <class T>
void writeFieldValue(const Ref<T>& v, json::Value& out) {
    detail::writeRefName(v.get(), out);
}
template <class T>
void copyFieldValue(Ref<T>& dst, const Ref<T>& src, const FieldCopyContext& ctx) {
    T* p = src.get();
    dst = p ? Ref<T>(static_cast<T*>(ctx.remap(p))) : Ref<T>();
}

}  // namespace cf
