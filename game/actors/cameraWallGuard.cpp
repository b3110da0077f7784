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

// The least lift, in steps, at which the view reaches `minDistance`; the farthest-reaching one
// where none does.
float cameraWallGuard::liftToSeeOver() const {
    if (minDistance <= 0.f || lineOfSightMask == 0) return 0.f;
    const glm::vec3 anchor = target->position();
    const glm::quat parentTurn = target->rotation();
    const float wanted = std::min(minDistance, distance);
    constexpr float kStep = 8.f;
    float best = 0.f, bestReach = -1.f;
    for (float l = 0.f;; l = std::min(l + kStep, maxLift)) {
        const glm::vec3 back = parentTurn * lifted(baseLocal_, l) * glm::vec3(0.f, 0.f, -1.f);
        const float reach = follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance);
        if (reach >= wanted - 1e-3f) return l;
        if (reach > bestReach + 0.25f) best = l, bestReach = reach;
        if (l >= maxLift) break;
    }
    return best;
}

void cameraWallGuard::lateUpdate() {
    if (!target) return;
    if (minDistance > 0.f) {
        const float wantedLift = liftToSeeOver();
        if (wantedLift >= lift_) {
            lift_ = wantedLift;
            liftVelocity_ = 0.f;
        } else {
            lift_ = follow::smoothDamp(lift_, wantedLift, liftVelocity_, liftSmooth, Time::deltaTime());
        }
        transform().setLocalRotation(lifted(baseLocal_, lift_));
    }
    const glm::vec3 anchor = target->position();
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    const float reach = follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance);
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
