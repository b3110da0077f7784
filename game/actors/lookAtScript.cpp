/*
 * Turns its object toward the target's current position on every update; without a target the
 * rotation stays.
 */
#include "game/actors/lookAtScript.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void lookAtScript::update() {
    if (target) transform().lookAt(target->position());
}

void lookAtScript::reflect(Reflector<lookAtScript>& r) { r.field("target", &lookAtScript::target); }

}  // namespace cf
