#pragma once
// A vehicle's engine note and, on the fire engine, its siren.
//
// The engine loop plays while the engine runs; its pitch and volume follow the speed, from
// `idlePitch`/`idleVolume` standing still to `topPitch`/`topVolume` at `topSpeed` (km/h) and
// above, eased over `response` seconds so a gear change or a bump does not jump. The siren
// plays while the player drives the vehicle with its engine on and its beacons (`beacons`, when
// set) lit: all the way to the fire, and not once the drive is over.
//
// A vehicle with no controller (the tank run's tank, which only steers while the road runs
// under it) has its note driven by how fast it moves over `ground` (its road; the world when
// empty), measured frame by frame, in the scene's units an hour / 1000; it runs while active.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;
class VehicleController;

class vehicleSounds : public Behaviour {
public:
    Ref<VehicleController> vehicle;  // empty: the nearest one up the hierarchy
    Ref<AudioSource> engine;
    Ref<AudioSource> siren;
    Ref<GameObject> beacons;
    Ref<Transform> ground;  // what a vehicle without a controller moves over; empty: the world
    float idlePitch = 0.6f;
    float topPitch = 1.7f;
    float idleVolume = 0.35f;
    float topVolume = 0.9f;
    float topSpeed = 90.f;
    float response = 0.25f;

    void start() override;
    void update() override;
    void onEnable() override { tracked_ = false; }
    void onApplicationPause(bool paused) override { background_ = paused; }

    // Speed share 0..1 the note stands at now (eased).
    float revs() const { return revs_; }
    bool sirenWanted() const;
    // The speed (km/h) the note follows now: the controller's, or the one measured.
    float speed() const;

    static void reflect(Reflector<vehicleSounds>& r);

private:
    // Where this object stood over the ground last frame, for the measured speed.
    bool moving_ = false;  // no controller: the speed is measured
    glm::vec3 offset_{0.f};
    bool tracked_ = false;
    float measured_ = 0.f;
    float revs_ = 0.f;
    bool background_ = false;
};

}  // namespace cf
