#include "game/actors/targetFacer.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void targetFacer::start() {
    if (type != types::t1) return;
    GameObject& helperObject = GameObject::create("xcv", &transform());
    helperObject.transform().setLocalPosition({0.f, 0.f, 0.f});
    xcv = &helperObject.transform();
}

void targetFacer::fixedUpdate() {
    if (!target) return;
    switch (type) {
    case types::def: transform().lookAt(target->position()); break;
    case types::t1: {
        if (!xcv) return;
        xcv->lookAt(target->position());
        // The helper is a child: its world rotation is read before the parent turns.
        const glm::quat towards = xcv->rotation();
        glm::quat from = transform().rotation();
        // Interpolate along the short way round.
        if (glm::dot(from, towards) < 0.f) from = -from;
        transform().setRotation(glm::normalize(glm::lerp(from, towards, speed * 0.01f)));
        break;
    }
    case types::t2: break;
    }
}

void targetFacer::reflect(Reflector<targetFacer>& r) {
    // "type" names the component in a scene file, so the field is written "type_" there.
    r.field("type_", &targetFacer::type).field("speed", &targetFacer::speed).field("target", &targetFacer::target);
}

}  // namespace cf
