#include "game/actors/smoothFollowPosition.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace cf {

void smoothFollowPosition::lateUpdate() {
    if (!target) return;
    const glm::vec3 wanted = target->position();
    const float y = glm::mix(transform().position().y, wanted.y + height, std::clamp(heightDamping * Time::deltaTime(), 0.f, 1.f));
    transform().setPosition({wanted.x, y, wanted.z});
}

void smoothFollowPosition::reflect(Reflector<smoothFollowPosition>& r) {
    r.field("target", &smoothFollowPosition::target)
        .field("height", &smoothFollowPosition::height)
        .field("heightDamping", &smoothFollowPosition::heightDamping);
}

}  // namespace cf
