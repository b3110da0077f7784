#include "game/actors/cameraWallGuard.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/followMath.h"

namespace cf {

void cameraWallGuard::start() {
    target = transform().parent();
    baseLocal_ = transform().localRotation();
}

namespace {
glm::quat lifted(glm::quat base, float degrees) { return base * glm::angleAxis(glm::radians(degrees), glm::vec3(1.f, 0.f, 0.f)); }
}  // namespace

// Where the view looks back from at this lift: the way the transform works out its turn under
// the parent, to the bit, so a probe's answer can serve the placement.
glm::vec3 cameraWallGuard::backAt(float lift) const {
    return glm::normalize(target->rotation() * glm::normalize(lifted(baseLocal_, lift))) * glm::vec3(0.f, 0.f, -1.f);
}

// The least lift, in steps, at which the view reaches `minDistance`; the farthest-reaching one
// where none does.
float cameraWallGuard::liftToSeeOver() {
    seen_.reach = -1.f;
    if (minDistance <= 0.f || lineOfSightMask == 0) return 0.f;
    const glm::vec3 anchor = target->position();
    float reach = -1.f;
    const float lift = follow::leastTilt(
        0.f, maxLift, std::min(minDistance, distance),
        [&](float l) { return follow::lineOfSight(anchor, backAt(l), distance, lineOfSightMask, clearance); }, reach);
    seen_ = {anchor, backAt(lift), reach};
    return lift;
}

void cameraWallGuard::lateUpdate() {
    if (!target) return;
    if (minDistance > 0.f) {
        lift_ = follow::riseAtOnce(lift_, liftToSeeOver(), liftVelocity_, liftSmooth, Time::deltaTime());
        transform().setLocalRotation(lifted(baseLocal_, lift_));
    }
    const glm::vec3 anchor = target->position();
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    const float reach = seen_.covers(anchor, back) ? seen_.reach
                                                   : follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance);
    seen_.reach = -1.f;  // good for this frame only
    const glm::vec3 wanted = anchor + back * reach;
    const glm::vec3 eased = glm::mix(transform().position(), wanted, std::clamp(smooth * Time::deltaTime(), 0.f, 1.f));
    transform().setPosition(glm::distance(eased, anchor) > reach ? wanted : eased);
}

void cameraWallGuard::reflect(Reflector<cameraWallGuard>& r) {
    r.field("pivot", &cameraWallGuard::pivot)
        .field("distance", &cameraWallGuard::distance)
        .field("lineOfSightMask", &cameraWallGuard::lineOfSightMask)
        .field("clearance", &cameraWallGuard::clearance)
        .field("smooth", &cameraWallGuard::smooth)
        .field("minDistance", &cameraWallGuard::minDistance)
        .field("maxLift", &cameraWallGuard::maxLift)
        .field("liftSmooth", &cameraWallGuard::liftSmooth);
}

}  // namespace cf
