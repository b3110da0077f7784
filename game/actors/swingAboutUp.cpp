/*
 * Yaws the object by speed on each update, while changeR, scheduled from start() with
 * rotationChange as both first delay and interval, flips the sign of speed.
 */
#include "game/actors/swingAboutUp.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void swingAboutUp::start() { invokeRepeating("changeR", rotationChange, rotationChange); }

void swingAboutUp::update() { transform().rotate({0.f, speed, 0.f}); }

void swingAboutUp::changeR() { speed = -speed; }

void swingAboutUp::reflect(Reflector<swingAboutUp>& r) {
    r.field("speed", &swingAboutUp::speed)
        .field("rotationChange", &swingAboutUp::rotationChange)
        .method("changeR", &swingAboutUp::changeR);
}

}  // namespace cf
