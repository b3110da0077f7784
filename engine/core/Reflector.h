#pragma once
// The reflection table builder: the one list of configurable fields and callable methods per
// component (or plain record) type. Scene loading, instantiate, scheduled calls, messages and
// event lists all go through it.
//
//   void gameController::reflect(Reflector<gameController>& r) {
//       r.field("LD", &gameController::LD)
//        .field("ui_controller", &gameController::ui)
//        .method("LevelPassed", &gameController::LevelPassed)
//        .method<void>("LevelFailed", &gameController::LevelFailed)        // picks LevelFailed()
//        .method<failiures>("LevelFailed", &gameController::LevelFailed);  // picks LevelFailed(failiures)
//   }
//
// Each field's type needs its codecs declared where reflect is defined: the engine's value types
// and references to objects of the scene come with this header, assets with
// engine/core/AssetCodecs.h, a folder's own types with their header. Naming the type is
// engine/core/TypeRegistry.h.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/MethodArgs.h"
#include "engine/core/RefCodecs.h"
#include "engine/core/TypeInfo.h"

namespace cf {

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

// Field access through a member pointer.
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

}  // namespace detail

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

}  // namespace cf
