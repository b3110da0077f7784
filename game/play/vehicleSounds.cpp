#include "game/play/vehicleSounds.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"
#include "game/play/heldLoop.h"

namespace cf {

void vehicleSounds::start() {
    if (!vehicle) vehicle = gameObject().getComponentInParent<VehicleController>();
    moving_ = !vehicle;
}

bool vehicleSounds::sirenWanted() const {
    return vehicle && vehicle->isActiveAndEnabled() && vehicle->engineRunning && vehicle->isPlayerControlled() &&
           (!beacons || beacons->activeInHierarchy());
}

float vehicleSounds::speed() const { return moving_ ? measured_ : vehicle ? std::fabs(vehicle->speed()) : 0.f; }

void vehicleSounds::update() {
    const float dt = Time::unscaledDeltaTime();
    if (moving_) {
        // Speed over the ground on real time, so the tank run's boost (a faster clock) revs it.
        const glm::vec3 offset = transform().position() - (ground ? ground->position() : glm::vec3(0.f));
        if (tracked_ && dt > 0.f) {
            const float kmh = glm::length(offset - offset_) / dt * 3.6f;
            // A jump (the tank put back after a loss, the road reset) is no speed: keep the last.
            if (topSpeed <= 0.f || kmh <= 4.f * topSpeed) measured_ = kmh;
        }
        offset_ = offset;
        tracked_ = true;
    }
    const bool held = levelsound::gameHeld(background_);
    const bool running = moving_ || (vehicle && vehicle->isActiveAndEnabled() && vehicle->engineRunning);
    levelsound::keep(engine.get(), running, held);
    levelsound::keep(siren.get(), sirenWanted(), held);
    if (!running || held || !engine) return;

    const float target = topSpeed > 0.f ? std::clamp(speed() / topSpeed, 0.f, 1.f) : 0.f;
    // Eased on real time: the note is heard at the speaker's pace, not the game's.
    const float share = response > 0.f ? 1.f - std::exp(-dt / response) : 1.f;
    revs_ += (target - revs_) * share;
    engine->setPitch(idlePitch + (topPitch - idlePitch) * revs_);
    engine->setVolume(idleVolume + (topVolume - idleVolume) * revs_);
}

void vehicleSounds::reflect(Reflector<vehicleSounds>& r) {
    r.field("vehicle", &vehicleSounds::vehicle)
        .field("engine", &vehicleSounds::engine)
        .field("siren", &vehicleSounds::siren)
        .field("beacons", &vehicleSounds::beacons)
        .field("ground", &vehicleSounds::ground)
        .field("idlePitch", &vehicleSounds::idlePitch)
        .field("topPitch", &vehicleSounds::topPitch)
        .field("idleVolume", &vehicleSounds::idleVolume)
        .field("topVolume", &vehicleSounds::topVolume)
        .field("topSpeed", &vehicleSounds::topSpeed)
        .field("response", &vehicleSounds::response);
}

}  // namespace cf
