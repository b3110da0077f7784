/*
 * Turns the object about its y axis by speed on each update and flips the sign at a fixed
 * interval, so it swings to and fro.
 */
#include "game/actors/rotate_script.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

// The first reversal waits one full interval.
void rotate_script::start() { invokeRepeating("changeR", rotationChange, rotationChange); }

void rotate_script::update() { transform().rotate({0.f, speed, 0.f}); }

void rotate_script::changeR() { speed = -speed; }

void rotate_script::reflect(Reflector<rotate_script>& r) {
    r.field("speed", &rotate_script::speed)
        .field("rotationChange", &rotate_script::rotationChange)
        .method("changeR", &rotate_script::changeR);
}

}  // namespace cf
