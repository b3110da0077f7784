/*
 * Holds a scene's portal pairs and answers which transform belongs to the other end of a given
 * one. The first registry to wake becomes the shared instance, and a later one destroys its whole
 * object, not just the component.
 */
#include "game/actors/portalScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void portalScript::awake() {
    if (instance && instance.get() != this) {
        GameObject::destroy(gameObject());
        return;
    }
    instance = this;
}

// Lists of different lengths pair up as far as both reach.
Transform* portalScript::findAnother(const Transform* first) const {
    if (first == nullptr) return nullptr;
    const size_t pairs = std::min(listFirst.size(), listSecond.size());
    for (size_t i = 0; i < pairs; ++i) {
        // Both directions are tested for each pair, so either end finds the other. A transform
        // listed in several pairs gets the partner from the lowest index.
        if (listFirst[i] == first) return listSecond[i].get();
        if (listSecond[i] == first) return listFirst[i].get();
    }
    return nullptr;
}

void portalScript::reflect(Reflector<portalScript>& r) {
    r.field("listFirst", &portalScript::listFirst).field("listSecond", &portalScript::listSecond);
}

}  // namespace cf
