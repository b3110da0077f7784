/*
 * Passes the component's position and settings to the physics engine as a single impulse blast.
 */
#include "game/missions/explosionPush.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Physics.h"

namespace cf {

int explosionPush::EXP(float force) {
    // Overwrites the reflected value, so a force set in data lasts only until the first call.
    explosionForce = force;
    return Physics::explosionForce(explosionForce, transform().position(), radius, upwardsModifier, ForceMode::Impulse);
}

void explosionPush::reflect(Reflector<explosionPush>& r) {
    r.field("explosionForce", &explosionPush::explosionForce)
        .field("radius", &explosionPush::radius)
        .field("upwardsModifier", &explosionPush::upwardsModifier)
        .method("EXP", &explosionPush::EXP);
}

}  // namespace cf
