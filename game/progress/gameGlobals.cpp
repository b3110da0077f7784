/*
 * Copies a pose between transforms and switches a set of objects so that at most one is active.
 */
#include "game/progress/gameGlobals.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace cf {

void gameGlobals::posRotSet(Transform& s, const Transform& d) {
    s.setPosition(d.position());
    s.setRotation(d.rotation());
}

void gameGlobals::oneTrueAmongAll(const Transform& p, int ind) {
    // No child matches an index out of range, so -1 turns all of them off.
    for (int k = 0; k < p.childCount(); ++k) p.getChild(k)->gameObject().setActive(k == ind);
}

// Empty entries are skipped but keep their place: in {A, empty, B}, index 2 is B.
void gameGlobals::oneTrueAmongAll(const std::vector<GameObject*>& p, int ind) {
    for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k]) p[k]->setActive(static_cast<int>(k) == ind);
}

void gameGlobals::oneTrueAmongAll(const std::vector<Ref<GameObject>>& p, int ind) {
    for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k]) p[k]->setActive(static_cast<int>(k) == ind);
}

}  // namespace cf
