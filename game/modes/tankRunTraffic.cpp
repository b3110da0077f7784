/*
 * Moves the traffic root at a steady speed and, when asked, puts a vehicle further along the
 * tank's forward direction. The two re-use methods are published through the mission links in
 * awake(); destructedVehicle() reports a wreck and then takes the first of them. Both share
 * offset_, an extra spacing that grows with each ordinary re-use.
 */
#include "game/modes/tankRunTraffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "game/missions/tankRunWrecks.h"
#include "game/missions/missionLinks.h"

namespace cf {

namespace {
constexpr float kSpacingGrowth = 0.2f;
}

void tankRunTraffic::awake() {
    instance = this;
    auto& links = missionLinks::tankRun();
    const Ref<tankRunTraffic> self(this);
    links.reUseVehicleA = [self](Transform& t) {
        if (self) self->re_use_vehicleA(t);
    };
    links.reUseVehicleB = [self](Transform& t, float mul) {
        if (self) self->re_use_vehicleB(t, mul);
    };
}

void tankRunTraffic::onDestroy() {
    if (instance.get() != this) return;
    instance = nullptr;
    missionLinks::tankRun().reUseVehicleA = nullptr;
    missionLinks::tankRun().reUseVehicleB = nullptr;
}

void tankRunTraffic::start() { forward = forward_b ? 1 : -1; }

void tankRunTraffic::update() { transform().translate(vect * (speed * static_cast<float>(forward) * Time::deltaTime())); }

glm::vec3 tankRunTraffic::ahead() const {
    if (mainTank) return mainTank->forward();
    Log::error("tankt_traffic: no tank to tell ahead from; using +Z");
    return {0.f, 0.f, 1.f};
}

void tankRunTraffic::re_use_vehicleA(Transform& vehicle) {
    const glm::vec3 fwd = ahead();
    // With totalDistance 100 and offset_ 5, for example, this vehicle jumps 105 ahead and the next
    // one 105.2.
    vehicle.setPosition(vehicle.position() + fwd * totalDistance + fwd * offset_);
    // Ordinary cars thin out over a run; nothing resets the spacing within a scene.
    offset_ += kSpacingGrowth;
}

// mul scales the extra spacing alone, not totalDistance, and offset_ is read without growing: 100,
// 5 and a mul of 2 give 110.
void tankRunTraffic::re_use_vehicleB(Transform& vehicle, float mul) {
    const glm::vec3 fwd = ahead();
    vehicle.setPosition(vehicle.position() + fwd * totalDistance + fwd * (offset_ * mul));
}

void tankRunTraffic::destructedVehicle(Transform& vehicle) {
    // Must come before the move: afterwards position() would be the recycled spot, not where the
    // vehicle was destroyed.
    if (tankRunWrecks::instance) tankRunWrecks::instance->destructVehicleA(vehicle.position());
    re_use_vehicleA(vehicle);
}

void tankRunTraffic::reflect(Reflector<tankRunTraffic>& r) {
    r.field("mainTank", &tankRunTraffic::mainTank)
        .field("forward_b", &tankRunTraffic::forward_b)
        .field("speed", &tankRunTraffic::speed)
        .field("vect", &tankRunTraffic::vect)
        .field("totalDistance", &tankRunTraffic::totalDistance)
        .field("offset_", &tankRunTraffic::offset_);
}

}  // namespace cf
