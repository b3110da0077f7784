#include "game/actors/cameraWallGuard.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/followMath.h"

namespace cf {

void cameraWallGuard::start() { target = transform().parent(); }

void cameraWallGuard::lateUpdate() {
    if (!target) return;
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
        .field("smooth", &cameraWallGuard::smooth);
}

}  // namespace cf
