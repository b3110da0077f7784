/*
 * Keeps what a scene's objects register in a flat list searched by key, and finds the context of
 * the active or persistent scene. Scene::moveTree uses moveOwnedTo to let entries follow their
 * owners.
 */
#include "engine/core/SceneContext.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace cf {

// The pointer holds only until entries_ changes.
SceneContext::Entry* SceneContext::entry(const Key& k) {
    for (Entry& e : entries_)
        if (e.key == k) return &e;
    return nullptr;
}

bool SceneContext::eraseKey(const Key& k) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == k; });
    if (it == entries_.end()) return false;
    // Out of the list before it dies: a value's destructor may look the context up again.
    std::unique_ptr<Held> dying = std::move(it->held);
    entries_.erase(it);
    return true;
}

// Entries without an owner stay behind.
void SceneContext::moveOwnedTo(const std::vector<GameObject*>& objects, SceneContext& to) {
    if (&to == this) return;
    for (size_t i = 0; i < entries_.size();) {
        GameObject* owner = entries_[i].held->owner.get();
        if (!owner || std::find(objects.begin(), objects.end(), owner) == objects.end()) {
            ++i;
            continue;
        }
        Entry moving = std::move(entries_[i]);
        // The next entry slides into position i, so i must not advance here.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        // On a key clash the arriving value replaces the target's.
        if (Entry* there = to.entry(moving.key)) there->held = std::move(moving.held);
        else to.entries_.push_back(std::move(moving));
    }
}

namespace detail {

// Null while there is no engine or no scene manager.
SceneContext* activeSceneContext() {
    Engine* engine = Engine::currentOrNull();
    SceneManager* scenes = engine ? engine->scenesOrNull() : nullptr;
    return scenes ? &scenes->activeScene().context() : nullptr;
}

SceneContext* persistentSceneContext() {
    Engine* engine = Engine::currentOrNull();
    SceneManager* scenes = engine ? engine->scenesOrNull() : nullptr;
    return scenes ? &scenes->persistentScene().context() : nullptr;
}

}  // namespace detail

// For callers that need a context: throws where the detail version returns null.
SceneContext& activeSceneContext() {
    if (SceneContext* c = detail::activeSceneContext()) return *c;
    throw std::logic_error("No Engine exists, so there is no active scene");
}

}  // namespace cf
