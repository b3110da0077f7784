/*
 * Each lateUpdate puts the rig directly at the target's x and z, eases only y, then lets turn()
 * handle the yaw. The wanted yaw is either the target's heading, read every frame, or the last one
 * given to lookTowards() or faceNow().
 */
#include "game/actors/smoothFollowPosition.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/followMath.h"

namespace cf {

void smoothFollowPosition::lateUpdate() {
    if (!target) return;
    const glm::vec3 wanted = target->position();
    // A damping of 2 at a 0.05 s frame closes a tenth of the gap; 0 keeps the height unchanged.
    // The clamp prevents overshoot on long frames.
    const float y = glm::mix(transform().position().y, wanted.y + height, std::clamp(heightDamping * Time::deltaTime(), 0.f, 1.f));
    transform().setPosition({wanted.x, y, wanted.z});
    turn();
}

void smoothFollowPosition::turn() {
    // turnBehind overwrites a yaw set by lookTowards(); with neither source the rotation is left
    // alone.
    if (turnBehind) yaw = target->eulerAngles().y;
    else if (!hasYaw) return;
    const float now = transform().eulerAngles().y;
    const float next = follow::smoothDampAngle(now, yaw, yawVelocity, turnTime, Time::deltaTime());
    transform().setEulerAngles({0.f, next, 0.f});
}

void smoothFollowPosition::lookTowards(float wantedYaw) {
    yaw = wantedYaw;
    hasYaw = true;
}

void smoothFollowPosition::faceNow(float wantedYaw) {
    lookTowards(wantedYaw);
    // Speed left from an earlier swing would otherwise carry into the next turn().
    yawVelocity = 0.f;
    transform().setEulerAngles({0.f, wantedYaw, 0.f});
}

void smoothFollowPosition::reflect(Reflector<smoothFollowPosition>& r) {
    r.field("target", &smoothFollowPosition::target)
        .field("height", &smoothFollowPosition::height)
        .field("heightDamping", &smoothFollowPosition::heightDamping)
        .field("turnBehind", &smoothFollowPosition::turnBehind)
        .field("turnTime", &smoothFollowPosition::turnTime)
        .method("lookTowards", &smoothFollowPosition::lookTowards)
        .method("faceNow", &smoothFollowPosition::faceNow);
}

}  // namespace cf
