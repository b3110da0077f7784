/*
 * Each late update eases yaw and height from the camera's own current pose, so the transform
 * itself carries the state between frames. The distance behind the target is then cut to what the
 * line of sight allows.
 */
#include "game/actors/SmoothFollow.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/followMath.h"

namespace cf {

void SmoothFollow::lateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime();
    const glm::vec3 goal = target->position();
    const float yaw = follow::lerpAngle(transform().eulerAngles().y, target->eulerAngles().y, rotationDamping * dt);
    // With heightDamping 2, a 0.1 s frame closes 0.2 of the gap; the clamp keeps frames over 0.5 s
    // from overshooting.
    const float y = glm::mix(transform().position().y, goal.y + height, std::clamp(heightDamping * dt, 0.f, 1.f));
    const glm::vec3 back = math::fromEuler({0.f, yaw, 0.f}) * glm::vec3(0.f, 0.f, -1.f);
    glm::vec3 pos = goal + back * follow::lineOfSight(goal, back, distance, lineOfSightMask, clearance);
    pos.y = y;
    transform().setPosition(pos);
    // Must follow the move, since the direction depends on the new position.
    transform().lookAt(goal);
}

void SmoothFollow::reflect(Reflector<SmoothFollow>& r) {
    r.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("lineOfSightMask", &SmoothFollow::lineOfSightMask)
        .field("clearance", &SmoothFollow::clearance)
        .method("SetTarget", &SmoothFollow::SetTarget);
}

}  // namespace cf
