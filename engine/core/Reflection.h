#pragma once
// Reflection tables: the one list of configurable fields and callable methods per component
// (or plain record) type. Scene loading, instantiate, scheduled calls, messages and event
// lists all go through it.
//
//   void gameController::reflect(Reflector<gameController>& r) {
//       r.field("LD", &gameController::LD)
//        .field("ui_controller", &gameController::ui)
//        .method("LevelPassed", &gameController::LevelPassed)
//        .method<void>("LevelFailed", &gameController::LevelFailed)        // picks LevelFailed()
//        .method<failiures>("LevelFailed", &gameController::LevelFailed);  // picks LevelFailed(failiures)
//   }
//   TypeRegistry::add<gameController>("gameController");
//
// Field values are read, copied and written by the overloads readFieldValue / copyFieldValue /
// writeFieldValue below. A folder with a field type of its own adds the three overloads in
// namespace cf next to the type; argument-dependent lookup finds them.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Arg.h"
#include "engine/core/Assets.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/json/Value.h"

namespace cf {

class EventList;
template <class T>
class Reflector;

// ---------------------------------------------------------------------------------------------
// Contexts

// Everything a field reader needs besides the value: where it is (for errors) and how to
// resolve {"ref": id} against the objects of the file being loaded.
class FieldReadContext {
public:
    FieldReadContext() = default;
    FieldReadContext(std::string file, std::string objectPath);
    virtual ~FieldReadContext() = default;

    // Finds the object a file id names; nullptr when the file has no such id.
    virtual GameObject* objectById(std::string_view id) const;

    // The reference target of {"ref": "<id>"} (throws SceneError when malformed or dangling).
    GameObject& refTarget(const json::Value& v);

    // Throws SceneError naming the file, the object path and the current field path.
    [[noreturn]] void fail(const std::string& reason) const;

    // The field path below the component: "LD[2].time".
    std::string fieldPath() const;

    // Marks one step into a field or an element for the lifetime of the guard.
    class Scope {
    public:
        Scope(FieldReadContext& ctx, std::string_view fieldName);
        Scope(FieldReadContext& ctx, size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReadContext& ctx_;
    };

    std::string file;
    std::string objectPath;
    // Used when objectById is not overridden (tests, tools).
    std::function<GameObject*(std::string_view)> lookup;

private:
    std::vector<std::string> path_;
};

// Copying fields from one object tree to its copy: references into the copied tree are
// re-pointed at the copy, references outside it stay.
class FieldCopyContext {
public:
    void map(const Object& original, Object& copy) { copies_[&original] = &copy; }
    // The copy of `original`, or `original` itself when it lies outside the copied tree.
    Object* remap(Object* original) const {
        auto it = copies_.find(original);
        return it == copies_.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> copies_;
};

// ---------------------------------------------------------------------------------------------
// Enum names: an enum read from a scene file may be an integer or one of its registered names.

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
// not components.

template <class T>
concept ReflectedRecord = !std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                          requires(Reflector<T>& r) { T::reflect(r); };

template <class T>
const TypeInfo& recordInfoOf();

// ---------------------------------------------------------------------------------------------
// Field codecs for the value types of the engine.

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
void writeRefName(const Object* target, json::Value& out);
std::string describeJson(const json::Value& v);  // "a string", "an array", ...
[[noreturn]] void failNoComponent(FieldReadContext& ctx, const GameObject& go, const std::string& type);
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

// Ref<GameObject>, Ref<Transform> and Ref<T> for any component type T:
// null, {"ref": id} (the object, its transform, or its first component of type T) or
// {"ref": id, "component": "<registered type>"}.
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
                             detail::readableTypeName(typeid(T)));
            out = Ref<T>(t);
        } else {
            T* t = go.getComponent<T>();
            if (!t) detail::failNoComponent(ctx, go, detail::readableTypeName(typeid(T)));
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

// Asset references: a path under assets/ (or null for none).
template <class A>
void readFieldValue(AssetRef<A>& out, const json::Value& v, FieldReadContext& ctx) {
    if (v.isNull()) {
        out = AssetRef<A>();
        return;
    }
    if (!v.isString()) ctx.fail("expected an asset path string, got " + detail::describeJson(v));
    try {
        out = AssetRef<A>::load(v.asString());
    } catch (const AssetError& e) {
        ctx.fail(e.what());
    }
}
template <class A>
void writeFieldValue(const AssetRef<A>& v, json::Value& out) {
    if (v.path().empty()) out = json::Value();
    else writeFieldValue(v.path(), out);
}

// Fallback copy: plain value assignment.
template <class T>
void copyFieldValue(T& dst, const T& src, const FieldCopyContext&) {
    dst = src;
}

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

// ---------------------------------------------------------------------------------------------
// Field access through a member pointer.

namespace detail {

template <class Owner>
Owner& ownerOf(void* object) {
    if constexpr (std::is_base_of_v<Component, Owner>) return static_cast<Owner&>(*static_cast<Component*>(object));
    else return *static_cast<Owner*>(object);
}
template <class Owner>
const Owner& ownerOf(const void* object) {
    if constexpr (std::is_base_of_v<Component, Owner>)
        return static_cast<const Owner&>(*static_cast<const Component*>(object));
    else return *static_cast<const Owner*>(object);
}

template <class Owner, class F, class C>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(F C::*member) : member_(member) {}
    void read(void* object, const json::Value& v, FieldReadContext& ctx) const override {
        readFieldValue(ownerOf<Owner>(object).*member_, v, ctx);
    }
    void copy(void* dst, const void* src, const FieldCopyContext& ctx) const override {
        copyFieldValue(ownerOf<Owner>(dst).*member_, ownerOf<Owner>(src).*member_, ctx);
    }
    void write(const void* object, json::Value& out) const override {
        writeFieldValue(ownerOf<Owner>(object).*member_, out);
    }

private:
    F C::*member_;
};

// Method arguments: what kind a parameter type takes and how an Arg turns into it.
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

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The reflection table builder handed to T::reflect.

template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    // A field by member pointer; members of base classes are fine. Naming a field twice
    // replaces the earlier entry (a derived type can redefine a base's field).
    template <class F, class C>
        requires(std::is_base_of_v<C, T> && !std::is_function_v<F>)
    Reflector& field(std::string name, F C::*member) {
        auto access = std::make_shared<const detail::MemberField<T, F, C>>(member);
        for (FieldInfo& f : info_.fields) {
            if (f.name == name) {
                f.access = std::move(access);
                return *this;
            }
        }
        info_.fields.push_back(FieldInfo{std::move(name), std::move(access)});
        return *this;
    }

    // Methods without an argument: method("LevelPassed", &T::LevelPassed), or method<void>(...)
    // to pick the no-argument overload of an overloaded name.
    template <class R, class C>
        requires std::is_base_of_v<C, T>
    Reflector& method(std::string name, R (C::*fn)()) {
        return add(std::move(name), ArgKind::None, [fn](Component& c, const Arg&) {
            if constexpr (std::is_void_v<R>) (static_cast<T&>(c).*fn)();
            else detail::finishCall(c, (static_cast<T&>(c).*fn)());
        });
    }
    template <class R, class C>
        requires std::is_base_of_v<C, T>
    Reflector& method(std::string name, R (C::*fn)() const) {
        return add(std::move(name), ArgKind::None, [fn](Component& c, const Arg&) {
            if constexpr (std::is_void_v<R>) (static_cast<const T&>(c).*fn)();
            else detail::finishCall(c, (static_cast<const T&>(c).*fn)());
        });
    }
    // Methods with one argument; method<failiures>(...) picks that overload.
    template <class A, class R, class C>
        requires std::is_base_of_v<C, T>
    Reflector& method(std::string name, R (C::*fn)(A)) {
        return add(std::move(name), detail::argKindOf<A>(), [fn](Component& c, const Arg& arg) {
            if constexpr (std::is_void_v<R>) (static_cast<T&>(c).*fn)(detail::convertArg<A>(arg));
            else detail::finishCall(c, (static_cast<T&>(c).*fn)(detail::convertArg<A>(arg)));
        });
    }
    template <class A, class R, class C>
        requires std::is_base_of_v<C, T>
    Reflector& method(std::string name, R (C::*fn)(A) const) {
        return add(std::move(name), detail::argKindOf<A>(), [fn](Component& c, const Arg& arg) {
            if constexpr (std::is_void_v<R>) (static_cast<const T&>(c).*fn)(detail::convertArg<A>(arg));
            else detail::finishCall(c, (static_cast<const T&>(c).*fn)(detail::convertArg<A>(arg)));
        });
    }

    // Takes over the table of a reflected base class.
    template <class B>
        requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
    Reflector& base() {
        Reflector<B> rb(info_);
        B::reflect(rb);
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    Reflector& add(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
        std::vector<MethodInfo>& overloads = info_.methods[std::move(name)];
        for (MethodInfo& m : overloads) {
            if (m.kind == kind) {
                m.call = std::move(call);
                return *this;
            }
        }
        overloads.push_back(MethodInfo{kind, std::move(call)});
        return *this;
    }

    TypeInfo& info_;
};

template <class T>
const TypeInfo& recordInfoOf() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = detail::readableTypeName(typeid(T));
        i.reflected = true;
        Reflector<T> r(i);
        T::reflect(r);
        return i;
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------
// Registration by name.

class TypeRegistry {
public:
    // Names a component type and fills its reflection table (from T::reflect when it has
    // one). Registering the same type again is harmless; a second type under a taken name is
    // refused with an error line.
    template <class T>
    static TypeInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "TypeRegistry holds component types");
        TypeInfo& info = typeInfoOf<T>();
        if (!info.reflected) {
            info.reflected = true;
            if constexpr (requires(Reflector<T>& r) { T::reflect(r); }) {
                Reflector<T> r(info);
                T::reflect(r);
            }
        }
        addInfo(info, std::move(name));
        return info;
    }
    // Names that an enum may be written with in scene files (besides its integer value).
    template <class E>
        requires std::is_enum_v<E>
    static void addEnum(std::initializer_list<std::pair<std::string, E>> names) {
        detail::EnumNames& n = detail::enumNamesOf<E>();
        n.names.clear();
        for (const auto& [name, value] : names) n.names.emplace_back(name, static_cast<int>(value));
    }

    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();  // in registration order

private:
    static void addInfo(TypeInfo& info, std::string name);
};

// Registers the engine core's own component types ("Transform"). Idempotent.
void registerCoreTypes();

}  // namespace cf
