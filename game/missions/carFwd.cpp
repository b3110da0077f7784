#include "game/missions/carFwd.h"

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/missions/missionLinks.h"

namespace cf {

void carFwd::update() {
    Transform& t = transform();
    t.setPosition(t.position() + t.forward() * (speed * Time::deltaTime()));
}

void carFwd::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Fire")) return;
    // The missile is spent before the run hears of the hit.
    other.gameObject().setActive(false);
    if (auto& hit = missionLinks::tankRun().trafficHit) hit(transform(), true);
}

void carFwd::reflect(Reflector<carFwd>& r) { r.field("speed", &carFwd::speed); }

}  // namespace cf
