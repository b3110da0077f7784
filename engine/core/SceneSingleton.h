#pragma once
// Handles to "the one X of the level", declared as static members the way a Ref would be
//     static inline SceneSingleton<gameController> instance;
// and read the same way (instance->x, if (instance), instance.get()), but the Ref they stand for
// lives in a scene's context, not in the process. `instance = this` registers the object in the
// context of its own scene (the persistent set for survivors); reads look in the active scene of
// the current engine first and then in the persistent set. A level that goes takes its entries
// with it, so the next level starts with none and a new engine starts from nothing.
//
// SceneValue<T> is the same for a plain value of the level being played (a flag, a text): reads
// give the default until the active scene has written one.
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"

namespace cf {

template <class T>
class SceneSingleton {
public:
    // The handle's own address keys its entry; copies keep the key of the original.
    constexpr SceneSingleton() : key_(this) {}
    constexpr SceneSingleton(const SceneSingleton& other) : key_(other.key_) {}
    SceneSingleton& operator=(const SceneSingleton&) = delete;

    T* get() const {
        if (const Ref<T>* r = found(detail::activeSceneContext()); r && *r) return r->get();
        if (const Ref<T>* r = found(detail::persistentSceneContext())) return r->get();
        return nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Ref<T>() const { return Ref<T>(get()); }
    Ref<T> ref() const { return Ref<T>(get()); }

    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    SceneSingleton& operator=(T* p) {
        if (!p) {
            reset();
            return *this;
        }
        GameObject& owner = ownerOf(*p);
        owner.scene().context().template emplaceAs<Ref<T>>(key_, &owner, p);
        return *this;
    }
    SceneSingleton& operator=(const Ref<T>& r) { return *this = r.get(); }
    SceneSingleton& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    // Withdraws the registration from the active scene and the persistent set.
    void reset() {
        if (SceneContext* c = detail::activeSceneContext()) c->template eraseAs<Ref<T>>(key_);
        if (SceneContext* c = detail::persistentSceneContext()) c->template eraseAs<Ref<T>>(key_);
    }

private:
    const Ref<T>* found(const SceneContext* c) const { return c ? c->template findAs<Ref<T>>(key_) : nullptr; }
    static GameObject& ownerOf(T& p) {
        if constexpr (std::is_base_of_v<GameObject, T>) return p;
        else return p.gameObject();
    }

    const void* key_;
};

template <class T>
class SceneValue {
public:
    SceneValue() : SceneValue(T{}) {}
    explicit SceneValue(T fallback) : fallback_(std::move(fallback)), key_(this) {}
    SceneValue(const SceneValue& other) : fallback_(other.fallback_), key_(other.key_) {}

    const T& get() const {
        const SceneContext* c = detail::activeSceneContext();
        const T* v = c ? c->template findAs<T>(key_) : nullptr;
        return v ? *v : fallback_;
    }
    operator const T&() const { return get(); }

    SceneValue& operator=(const T& value) {
        if (SceneContext* c = detail::activeSceneContext()) {
            if (T* v = c->template findAs<T>(key_)) *v = value;
            else c->template emplaceAs<T>(key_, nullptr, value);
        } else {
            detail::logError("A level value was written while no scene is loaded; it is not kept");
        }
        return *this;
    }
    SceneValue& operator=(const SceneValue& other) { return *this = other.get(); }
    template <class U>
    SceneValue& operator+=(const U& d) {
        return *this = static_cast<T>(get() + d);
    }
    template <class U>
    SceneValue& operator-=(const U& d) {
        return *this = static_cast<T>(get() - d);
    }

    friend bool operator==(const SceneValue& a, const T& b) { return a.get() == b; }

private:
    T fallback_;
    const void* key_;
};

}  // namespace cf
