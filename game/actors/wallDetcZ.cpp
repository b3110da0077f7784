#include "game/actors/wallDetcZ.h"

#include <algorithm>

#include <glm/common.hpp>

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
    const glm::vec3 wanted = anchor + back * follow::lineOfSight(anchor, back, distance, lineOfSightMask);
    transform().setPosition(glm::mix(transform().position(), wanted, std::clamp(smooth * Time::deltaTime(), 0.f, 1.f)));
}

void wallDetcZ::reflect(Reflector<wallDetcZ>& r) {
    r.field("pivot", &wallDetcZ::pivot)
        .field("distance", &wallDetcZ::distance)
        .field("lineOfSightMask", &wallDetcZ::lineOfSightMask)
        .field("smooth", &wallDetcZ::smooth);
}

}  // namespace cf
