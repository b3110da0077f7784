/*
 * Moves the whole traffic object each frame and sends single vehicles ahead of the tank on
 * request. awake() publishes the two re-use calls in missionLinks, so callers need not know this
 * class, and onDestroy() withdraws them. Both kinds of jump share offset_, but ordinary cars alone
 * widen it.
 */
#include "game/modes/tankt_traffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "game/missions/destuctions.h"
#include "game/missions/missionLinks.h"

namespace cf {

namespace {
constexpr float kSpacingGrowth = 0.2f;
}

void tankt_traffic::awake() {
    instance = this;
    auto& links = missionLinks::tankRun();
    // The callbacks hold a Ref and test it on each call, so one that outlives this object does
    // nothing.
    const Ref<tankt_traffic> self(this);
    links.reUseVehicleA = [self](Transform& t) {
        if (self) self->re_use_vehicleA(t);
    };
    links.reUseVehicleB = [self](Transform& t, float mul) {
        if (self) self->re_use_vehicleB(t, mul);
    };
}

void tankt_traffic::onDestroy() {
    // If a newer object has taken over, the links are its own and must stay.
    if (instance.get() != this) return;
    instance = nullptr;
    missionLinks::tankRun().reUseVehicleA = nullptr;
    missionLinks::tankRun().reUseVehicleB = nullptr;
}

// Read once: changing forward_b later does not turn the traffic round.
void tankt_traffic::start() { forward = forward_b ? 1 : -1; }

void tankt_traffic::update() { transform().translate(vect * (speed * static_cast<float>(forward) * Time::deltaTime())); }

glm::vec3 tankt_traffic::ahead() const {
    if (mainTank) return mainTank->forward();
    Log::error("tankt_traffic: no tank to tell ahead from; using +Z");
    return {0.f, 0.f, 1.f};
}

void tankt_traffic::re_use_vehicleA(Transform& vehicle) {
    const glm::vec3 fwd = ahead();
    vehicle.setPosition(vehicle.position() + fwd * totalDistance + fwd * offset_);
    // Ordinary cars thin out over a run; nothing resets the spacing within a scene.
    offset_ += kSpacingGrowth;
}

void tankt_traffic::re_use_vehicleB(Transform& vehicle, float mul) {
    const glm::vec3 fwd = ahead();
    // With totalDistance 50, offset_ 2 and mul 2.3 the jump is 50 + 4.6 = 54.6.
    vehicle.setPosition(vehicle.position() + fwd * totalDistance + fwd * (offset_ * mul));
}

void tankt_traffic::destructedVehicle(Transform& vehicle) {
    // Must come before the jump, or the wreck would appear at the vehicle's new place ahead.
    if (destuctions::instance) destuctions::instance->destructVehicleA(vehicle.position());
    re_use_vehicleA(vehicle);
}

void tankt_traffic::reflect(Reflector<tankt_traffic>& r) {
    r.field("mainTank", &tankt_traffic::mainTank)
        .field("forward_b", &tankt_traffic::forward_b)
        .field("speed", &tankt_traffic::speed)
        .field("vect", &tankt_traffic::vect)
        .field("totalDistance", &tankt_traffic::totalDistance)
        .field("offset_", &tankt_traffic::offset_);
}

}  // namespace cf
