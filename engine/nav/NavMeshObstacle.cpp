/*
 * Puts an obstacle on the navigation system's watch list when it is enabled, and reports the box
 * round its solid colliders, from which that system judges whether it has moved.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"

namespace cf {

void NavMeshObstacle::reflect(Reflector<NavMeshObstacle>& r) {
    r.field("moveThreshold", &NavMeshObstacle::moveThreshold);
}

void NavMeshObstacle::onEnable() {
    // Enabling again must not add a second entry to the list.
    if (enrolled_) return;
    enrolled_ = true;
    NavSystem::get().enroll(*this);
}

bool NavMeshObstacle::bounds(glm::vec3& lo, glm::vec3& hi) const {
    bool any = false;
    for (const Collider* c : gameObject().getComponents<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        glm::vec3 a, b;
        NavSystem::colliderBounds(*c, a, b);
        // The first solid collider sets both corners, so callers may pass them uninitialised.
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    }
    return any;
}

}  // namespace cf
