#pragma once
// A car on four (or more) ray-cast wheels over the physics body of its object. While the
// player controls it, it drives from the virtual axes: "Vertical" is throttle (and, below
// zero, the brake and then reverse; rolling backwards, the throttle brakes first), "Horizontal"
// steers. An AI driver feeds the same inputs
// through `setInputs`. With the engine stopped it neither drives nor reverses, whatever the
// input; the brake still holds.
//
// Speeds: `speed()` is the current forward speed in km/h; `maxSpeed` (km/h) is the hard cap;
// `speedValue` is the top speed in m/s the engine pulls up to (the shop's vehicles differ in
// it).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class btRaycastVehicle;
class btVehicleRaycaster;
class btRigidBody;

namespace cf {

template <class T>
class Reflector;
class Rigidbody;

class VehicleController final : public Behaviour {
public:
    VehicleController();
    ~VehicleController() override;

    float motorTorque = 4000.f;   // drive force at full throttle, newtons
    // A low gear: from a standstill the engine pulls with at least this share of g, fading to
    // `motorTorque` at `lowGearTo` km/h, so a car gets going at once without pulling harder at
    // speed. 0: no low gear.
    float lowGearPull = 0.f;
    float lowGearTo = 30.f;
    float maxSpeed = 160.f;       // km/h
    float speedValue = 25.f;      // m/s the engine pulls up to
    float brakeTorque = 8000.f;   // brake force at full brake input, newtons
    float brakeInput = 0.f;       // held brake set by code, 0..any
    // The player's vehicle slows when neither pedal is held, as an engine in gear does: this
    // share of g. Without it a heavy engine rolls on for a hundred metres past where the
    // driver let go.
    float coastBrake = 0.f;
    float maxSteerAngle = 32.f;   // degrees
    // At walking pace the wheels may turn further, as a long vehicle's do when it turns out of a
    // junction: `crawlSteerAngle` up to `crawlSpeed` km/h, easing to `maxSteerAngle` at
    // `fullLockSpeed`. 0: no more than `maxSteerAngle`.
    float crawlSteerAngle = 0.f;
    float crawlSpeed = 8.f;
    // The lock falls with speed, as a car's steering does through the driver's hands: full up
    // to `fullLockSpeed`, down to `highSpeedLock` of it at `highSpeedLockAt` and above (km/h).
    float fullLockSpeed = 20.f;
    float highSpeedLockAt = 100.f;
    float highSpeedLock = 0.4f;
    // Never more lock than the tyres can turn with at this share of g: on the keys a press is
    // the whole lock, and at town speeds the whole lock of a long vehicle swings it round faster
    // than a driver can catch, then slides it. 0: no limit.
    float steerGrip = 0.f;
    bool engineRunning = false;
    bool playerControlled = false;
    // Wheel layout, local to the car: axle positions of the four wheels by default.
    std::vector<glm::vec3> wheelPositions{{-0.8f, -0.2f, 1.3f}, {0.8f, -0.2f, 1.3f}, {-0.8f, -0.2f, -1.3f}, {0.8f, -0.2f, -1.3f}};
    int steeredWheels = 2;  // the first wheels of the list steer
    float wheelRadius = 0.38f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 30.f;
    float wheelFriction = 4.f;
    std::vector<Ref<Transform>> wheelVisuals;  // spun and steered to match the wheels

    void startEngine() { engineRunning = true; }
    void stopEngine() { engineRunning = false; }
    void setPlayerControl(bool on) { playerControlled = on; }
    bool isPlayerControlled() const { return playerControlled; }
    // Inputs of a driver other than the player, -1..1; ignored while the player controls.
    void setInputs(float throttle, float steer);
    float throttleInput() const { return throttle_; }
    // The drive force the engine gives at full throttle at `kmh`, newtons.
    float pullAt(float kmh) const;
    float steerInput() const { return steer_; }

    float speed() const;  // km/h along the car's forward axis; negative when reversing
    // The steering angle a full input gives at `kmh`, in degrees.
    float steerLockAt(float kmh) const;
    float wheelbase() const;  // metres between the steered and the driven axles
    // The angle on the steered wheels after the last physics step, in degrees (+ steers to +x).
    float steerAngle() const;
    int wheelsOnGround() const;
    // How many wheel rays were answered from the step before instead of cast (a car standing
    // still keeps its wheels' contacts while nothing they could meet has changed).
    uint64_t wheelRaysReused() const;

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    static void reflect(Reflector<VehicleController>& r);

private:
    void build(btRigidBody& chassis);
    void tearDown();

    Rigidbody* body_ = nullptr;
    btRigidBody* chassis_ = nullptr;  // the Bullet body the wheels were built on
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float throttle_ = 0.f;
    float steer_ = 0.f;
};

}  // namespace cf
