#include "game/play/vehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/vehicle/VehicleController.h"
#include "game/play/heldLoop.h"

namespace cf {

void vehicleSounds::start() {
    if (!vehicle) vehicle = gameObject().getComponentInParent<VehicleController>();
}

bool vehicleSounds::sirenWanted() const {
    return vehicle && vehicle->isActiveAndEnabled() && vehicle->engineRunning && vehicle->isPlayerControlled() &&
           (!beacons || beacons->activeInHierarchy());
}

void vehicleSounds::update() {
    const bool held = levelsound::gameHeld(background_);
    const bool running = vehicle && vehicle->isActiveAndEnabled() && vehicle->engineRunning;
    levelsound::keep(engine.get(), running, held);
    levelsound::keep(siren.get(), sirenWanted(), held);
    if (!running || held || !engine) return;

    const float target = topSpeed > 0.f ? std::clamp(std::fabs(vehicle->speed()) / topSpeed, 0.f, 1.f) : 0.f;
    // Eased on real time: the note is heard at the speaker's pace, not the game's.
    const float dt = Time::unscaledDeltaTime();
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
        .field("idlePitch", &vehicleSounds::idlePitch)
        .field("topPitch", &vehicleSounds::topPitch)
        .field("idleVolume", &vehicleSounds::idleVolume)
        .field("topVolume", &vehicleSounds::topVolume)
        .field("topSpeed", &vehicleSounds::topSpeed)
        .field("response", &vehicleSounds::response);
}

}  // namespace cf
