#pragma once
// State that belongs to one loaded scene rather than to the process: the one level controller,
// the links between controllers of different folders, the flags of the level being played.
// A scene owns its context, so everything in it is made with the scene and goes with it; nothing
// has to be cleared by hand and nothing of one level can leak into the next.
//
// Entries are looked up by type (emplace<T>, find<T>, erase<T>), like the context of an entity
// registry. Handles that need several entries of one type (SceneSingleton, SceneValue) tell them
// apart by a key. An entry may name the object it belongs to: when that object moves to another
// scene (into the persistent set) its entries move along.
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace cf {

class GameObject;

class SceneContext {
public:
    SceneContext() = default;
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    // Makes (or remakes) the T of this scene.
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        return emplaceAs<T>(nullptr, nullptr, std::forward<Args>(args)...);
    }
    template <class T>
    T* find() {
        return findAs<T>(nullptr);
    }
    template <class T>
    const T* find() const {
        return findAs<T>(nullptr);
    }
    // The T of this scene, made from T{} on first use.
    template <class T>
    T& findOrEmplace() {
        if (T* t = find<T>()) return *t;
        return emplace<T>();
    }
    template <class T>
    bool erase() {
        return eraseAs<T>(nullptr);
    }

    template <class T, class... Args>
    T& emplaceAs(const void* key, GameObject* owner, Args&&... args) {
        auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
        holder->owner = Ref<GameObject>(owner);
        T& value = holder->value;
        const Key k{typeKey<T>(), key};
        if (Entry* e = entry(k)) e->held = std::move(holder);
        else entries_.push_back(Entry{k, std::move(holder)});
        return value;
    }
    template <class T>
    T* findAs(const void* key) {
        Entry* e = entry(Key{typeKey<T>(), key});
        return e ? &static_cast<Holder<T>&>(*e->held).value : nullptr;
    }
    template <class T>
    const T* findAs(const void* key) const {
        return const_cast<SceneContext*>(this)->findAs<T>(key);
    }
    template <class T>
    bool eraseAs(const void* key) {
        return eraseKey(Key{typeKey<T>(), key});
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // Hands the entries that belong to one of `objects` over to `to` (replacing its own under
    // the same type and key).
    void moveOwnedTo(const std::vector<GameObject*>& objects, SceneContext& to);

private:
    struct Held {
        virtual ~Held() = default;
        Ref<GameObject> owner;
    };
    template <class T>
    struct Holder final : Held {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };
    struct Key {
        const void* type;
        const void* name;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::unique_ptr<Held> held;
    };

    template <class T>
    static const void* typeKey() {
        static const char id = 0;
        return &id;
    }
    Entry* entry(const Key& k);
    bool eraseKey(const Key& k);

    // A level holds a few dozen entries: a flat list beats a hash map here.
    std::vector<Entry> entries_;
};

namespace detail {
// The contexts of the current engine's active scene and persistent set; null while no engine
// (or no scene manager, during engine teardown) exists.
SceneContext* activeSceneContext();
SceneContext* persistentSceneContext();
}  // namespace detail

// The active scene's context of the current engine, for code that runs inside a level (a
// component's callbacks). Throws std::logic_error when no engine exists.
SceneContext& activeSceneContext();

}  // namespace cf
