#pragma once
// A vehicle's engine note and, on the fire engine, its siren.
//
// The engine loop plays while the engine runs; its pitch and volume follow the speed, from
// `idlePitch`/`idleVolume` standing still to `topPitch`/`topVolume` at `topSpeed` (km/h) and
// above, eased over `response` seconds so a gear change or a bump does not jump. The siren
// plays while the player drives the vehicle with its engine on and its beacons (`beacons`, when
// set) lit: all the way to the fire, and not once the drive is over.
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
    float idlePitch = 0.6f;
    float topPitch = 1.7f;
    float idleVolume = 0.35f;
    float topVolume = 0.9f;
    float topSpeed = 90.f;
    float response = 0.25f;

    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override { background_ = paused; }

    // Speed share 0..1 the note stands at now (eased).
    float revs() const { return revs_; }
    bool sirenWanted() const;

    static void reflect(Reflector<vehicleSounds>& r);

private:
    float revs_ = 0.f;
    bool background_ = false;
};

}  // namespace cf
