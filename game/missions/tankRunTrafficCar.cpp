/*
 * Drives a vehicle forward each frame and, on contact with an object tagged Fire, reports the hit
 * through missionLinks.
 */
#include "game/missions/tankRunTrafficCar.h"

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/missions/missionLinks.h"

namespace cf {

void tankRunTrafficCar::update() {
    Transform& t = transform();
    // Scaling by the frame time keeps the speed independent of the frame rate.
    t.setPosition(t.position() + t.forward() * (speed * Time::deltaTime()));
}

void tankRunTrafficCar::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Fire")) return;
    // The missile is spent before the run hears of the hit.
    other.gameObject().setActive(false);
    // The hook may be unset, in which case nobody is told.
    if (auto& hit = missionLinks::tankRun().trafficHit) hit(transform(), true);
}

void tankRunTrafficCar::reflect(Reflector<tankRunTrafficCar>& r) { r.field("speed", &tankRunTrafficCar::speed); }

}  // namespace cf
