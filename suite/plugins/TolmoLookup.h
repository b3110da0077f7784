#pragma once
// The lookup rule shared by the suite's singletons: a live registered component wins; otherwise
// the loaded scenes are searched, and what is found is registered and kept across scene changes.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace cf {

// Keeps the whole object tree of `go` across scene loads (the engine moves only root objects).
void keepAcrossScenes(GameObject& go);

// `found` is told whether the result came from the search rather than the registration.
template <class T>
T* tolmoLookup(Ref<T>& registered, bool* foundBySearch = nullptr) {
    if (foundBySearch) *foundBySearch = false;
    if (T* live = registered.get(); live && !live->isDestroyed()) return live;
    if (!Engine::currentOrNull()) return nullptr;
    T* found = GameObject::findObjectOfType<T>();
    if (!found) return nullptr;
    registered = Ref<T>(found);
    keepAcrossScenes(found->gameObject());
    if (foundBySearch) *foundBySearch = true;
    return found;
}

}  // namespace cf
