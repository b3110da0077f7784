/*
 * Each late update asks for the clear stretch from the parent's position along the camera's
 * backward axis and moves the camera towards its end. Without a parent nothing moves.
 */
#include "game/actors/wallDetcZ.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/followMath.h"

namespace cf {

void wallDetcZ::start() { target = transform().parent(); }

void wallDetcZ::lateUpdate() {
    if (!target) return;
    const glm::vec3 anchor = target->position();
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    const float reach = follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance);
    const glm::vec3 wanted = anchor + back * reach;
    const glm::vec3 eased = glm::mix(transform().position(), wanted, std::clamp(smooth * Time::deltaTime(), 0.f, 1.f));
    // A camera farther out than `reach` would sit beyond what blocks the view, so it jumps to
    // `wanted` instead of easing. With the reach falling from 5 to 2 and a blend of 0.2, easing
    // alone would leave it at 4.4.
    transform().setPosition(glm::distance(eased, anchor) > reach ? wanted : eased);
}

void wallDetcZ::reflect(Reflector<wallDetcZ>& r) {
    r.field("pivot", &wallDetcZ::pivot)
        .field("distance", &wallDetcZ::distance)
        .field("lineOfSightMask", &wallDetcZ::lineOfSightMask)
        .field("clearance", &wallDetcZ::clearance)
        .field("smooth", &wallDetcZ::smooth);
}

}  // namespace cf
