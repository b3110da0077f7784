#include "engine/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace cf {
namespace {

// Wheels must see the road, never the car they belong to, and never trigger volumes.
//
// A car that stands still (parked, kinematic) casts the same rays step after step. Its last
// answers are kept, one per wheel, and given again while nothing they could have met has
// changed: the ray is the same to the bit, no static collider has been placed, moved or
// removed since, the ray met no moving body then, and no moving body's broadphase bounds reach
// the ray now. That is the answer a new cast would give.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(detail::PhysicsWorld& world, const btCollisionObject& self, size_t wheels)
        : world_(world), self_(self), kept_(wheels) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Kept* slot = nullptr;
        for (Kept& k : kept_)
            if (k.from == from && k.to == to) slot = &k;
        if (slot && slot->valid && slot->solids == world_.solidsVersion() &&
            slot->objects == world_.bullet().getNumCollisionObjects() &&
            !moverNear(from, to)) {
            ++reused_;
            if (!slot->hit) return nullptr;
            result = slot->result;
            return slot->ground;
        }
        if (!slot && !kept_.empty()) {
            slot = &kept_[next_];
            next_ = (next_ + 1) % kept_.size();
        }
        void* ground = cast(from, to, result);
        if (slot) {
            slot->from = from;
            slot->to = to;
            slot->hit = ground != nullptr;
            slot->result = result;
            slot->ground = ground;
            slot->solids = world_.solidsVersion();
            slot->objects = world_.bullet().getNumCollisionObjects();
        }
        // An answer from a body that moves holds only for this step.
        if (slot) slot->valid = !hitMover_;
        return ground;
    }

    uint64_t reused() const { return reused_; }

private:
    bool moverNear(const btVector3& from, const btVector3& to) const {
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        return world_.moverWithin(lo, hi, &self_);
    }

private:
    struct Kept {
        btVector3 from{0, 0, 0}, to{0, 0, 0};
        bool valid = false, hit = false;
        btVehicleRaycasterResult result;
        void* ground = nullptr;
        uint64_t solids = 0;
        int objects = 0;
    };

    void* cast(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject& s)
                : ClosestRayResultCallback(a, b), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == &self || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject& self;
        } cb(from, to, self_);
        world_.bullet().rayTest(from, to, cb);
        hitMover_ = false;
        if (!cb.hasHit()) return nullptr;
        const detail::PhysicsBody* hitBody = detail::PhysicsWorld::bodyOf(cb.m_collisionObject);
        hitMover_ = !hitBody || hitBody->kind != detail::BodyKind::Static;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // Static colliders have no rigid body; the vehicle only needs a non-null answer.
        return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
    }

    detail::PhysicsWorld& world_;
    const btCollisionObject& self_;
    std::vector<Kept> kept_;
    size_t next_ = 0;
    bool hitMover_ = false;
    uint64_t reused_ = 0;
};

constexpr float kMaxBrake = 100000.f;
constexpr float kMostBrakeG = 1.f;  // what a good tyre on dry tarmac gives
constexpr float kRollingResistance = 400.f;  // newtons
constexpr float kReverseTopSpeed = 25.f;      // km/h
// The body's grip on walls and other cars: low, so a car that meets a wall at an angle slides
// along it instead of sticking to it. The tyres' grip is the wheels' own.
constexpr float kChassisFriction = 0.1f;

}  // namespace

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() { tearDown(); }

void VehicleController::reflect(Reflector<VehicleController>& r) {
    r.field("motorTorque", &VehicleController::motorTorque)
        .field("lowGearPull", &VehicleController::lowGearPull)
        .field("lowGearTo", &VehicleController::lowGearTo)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("speedValue", &VehicleController::speedValue)
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("brakeInput", &VehicleController::brakeInput)
        .field("coastBrake", &VehicleController::coastBrake)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("crawlSteerAngle", &VehicleController::crawlSteerAngle)
        .field("crawlSpeed", &VehicleController::crawlSpeed)
        .field("fullLockSpeed", &VehicleController::fullLockSpeed)
        .field("highSpeedLockAt", &VehicleController::highSpeedLockAt)
        .field("steerGrip", &VehicleController::steerGrip)
        .field("highSpeedLock", &VehicleController::highSpeedLock)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("playerControlled", &VehicleController::playerControlled)
        .field("wheelPositions", &VehicleController::wheelPositions)
        .field("steeredWheels", &VehicleController::steeredWheels)
        .field("wheelRadius", &VehicleController::wheelRadius)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("wheelFriction", &VehicleController::wheelFriction)
        .field("wheelVisuals", &VehicleController::wheelVisuals)
        .method("StartEngine", &VehicleController::startEngine)
        .method("StopEngine", &VehicleController::stopEngine);
}

void VehicleController::setInputs(float throttle, float steer) {
    throttle_ = std::clamp(throttle, -1.f, 1.f);
    steer_ = std::clamp(steer, -1.f, 1.f);
}

void VehicleController::onEnable() { body_ = gameObject().getComponent<Rigidbody>(); }

void VehicleController::onDisable() { tearDown(); }

void VehicleController::tearDown() {
    if (vehicle_) {
        if (PhysicsSystem* s = PhysicsSystem::find()) s->world().bullet().removeAction(vehicle_.get());
    }
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

void VehicleController::build(btRigidBody& chassis) {
    tearDown();
    detail::PhysicsWorld& physics = PhysicsSystem::get().world();
    btDiscreteDynamicsWorld& world = physics.bullet();
    raycaster_ = std::make_unique<WheelRaycaster>(physics, chassis, wheelPositions.size());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionDamping = 0.3f * 2.f * std::sqrt(suspensionStiffness);
    tuning.m_suspensionCompression = 0.2f * 2.f * std::sqrt(suspensionStiffness);
    tuning.m_frictionSlip = wheelFriction;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
    chassis.setActivationState(DISABLE_DEACTIVATION);
    chassis.setFriction(kChassisFriction);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (size_t i = 0; i < wheelPositions.size(); ++i) {
        const glm::vec3 p = wheelPositions[i];
        btWheelInfo& w = vehicle_->addWheel(btVector3(p.x, p.y, p.z), down, axle, suspensionRestLength, wheelRadius,
                                            tuning, static_cast<int>(i) < steeredWheels);
        w.m_rollInfluence = 0.1f;  // keeps the car on its wheels in hard turns
    }
    world.addAction(vehicle_.get());
    chassis_ = &chassis;
}

float VehicleController::speed() const {
    if (!vehicle_) return 0.f;
    return vehicle_->getCurrentSpeedKmHour();
}

float VehicleController::pullAt(float kmh) const {
    const float v = std::abs(kmh);
    if (lowGearPull <= 0.f || !body_ || lowGearTo <= 0.f || v >= lowGearTo) return motorTorque;
    const float low = lowGearPull * body_->mass() * 9.81f;
    return std::max(motorTorque, low + (motorTorque - low) * v / lowGearTo);
}

float VehicleController::steerLockAt(float kmh) const {
    const float v = std::abs(kmh);
    float lock;
    if (crawlSteerAngle > maxSteerAngle && v < fullLockSpeed) {
        const float span = fullLockSpeed - crawlSpeed;
        const float along = span > 0.f ? std::clamp((v - crawlSpeed) / span, 0.f, 1.f) : (v > crawlSpeed ? 1.f : 0.f);
        lock = crawlSteerAngle + (maxSteerAngle - crawlSteerAngle) * along;
    } else {
        const float span = highSpeedLockAt - fullLockSpeed;
        const float along = span > 0.f ? std::clamp((v - fullLockSpeed) / span, 0.f, 1.f) : (v > fullLockSpeed ? 1.f : 0.f);
        lock = maxSteerAngle * (1.f + (std::clamp(highSpeedLock, 0.f, 1.f) - 1.f) * along);
    }
    const float ms = v / 3.6f;
    if (steerGrip <= 0.f || ms < 0.5f) return lock;
    // Turning at radius r takes v^2 / r of the tyres; a wheel turned by a over wheelbase L
    // turns at r = L / tan(a).
    const float grip = std::atan(steerGrip * 9.81f * wheelbase() / (ms * ms)) * 180.f / 3.14159265f;
    return std::min(lock, grip);
}

float VehicleController::wheelbase() const {
    float front = 0.f, back = 0.f;
    int nf = 0, nb = 0;
    for (size_t i = 0; i < wheelPositions.size(); ++i) {
        if (static_cast<int>(i) < steeredWheels) front += wheelPositions[i].z, ++nf;
        else back += wheelPositions[i].z, ++nb;
    }
    if (nf == 0 || nb == 0) return 2.6f;
    return std::max(0.5f, std::abs(front / nf - back / nb));
}

float VehicleController::steerAngle() const {
    if (!vehicle_ || vehicle_->getNumWheels() == 0 || steeredWheels <= 0) return 0.f;
    return vehicle_->getSteeringValue(0) * 180.f / 3.14159265f;
}

int VehicleController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

uint64_t VehicleController::wheelRaysReused() const {
    return raycaster_ ? static_cast<const WheelRaycaster&>(*raycaster_).reused() : 0;
}

void VehicleController::fixedUpdate() {
    if (!body_) body_ = gameObject().getComponent<Rigidbody>();
    if (!body_) return;
    btRigidBody* chassis = detail::PhysicsWorld::bulletBody(*body_);
    if (!chassis) {
        tearDown();
        return;
    }
    // The physics side rebuilds a body when its colliders or kinematic switch change.
    if (chassis != chassis_) build(*chassis);

    float throttle = throttle_, steer = steer_;
    if (playerControlled) {
        // The pedals answer the first part of their travel most: a key's axis eases in over a
        // third of a second, and the engine should answer it within a tenth, as a pedal
        // pressed sharply does. A stick held part way still gives part of the pull.
        const float pedal = Input::getAxis("Vertical");
        throttle = std::copysign(std::sqrt(std::min(std::abs(pedal), 1.f)), pedal);
        steer = Input::getAxis("Horizontal");
    }
    if (!engineRunning) throttle = std::min(throttle, 0.f);  // no drive; pulling back still brakes

    const float kmh = speed();
    const float ms = kmh / 3.6f;
    float drive = 0.f, brake = std::clamp(brakeInput * brakeTorque, 0.f, kMaxBrake);
    if (throttle > 0.f) {
        // Rolling backwards, the throttle brakes first, as the brake pedal does going forwards.
        if (ms < -1.f) brake = std::max(brake, std::min(brakeTorque * throttle, kMaxBrake));
        else if (ms < speedValue && kmh < maxSpeed) drive = pullAt(kmh) * throttle;
    } else if (throttle < 0.f) {
        if (ms > 1.f) brake = std::max(brake, std::min(brakeTorque * -throttle, kMaxBrake));
        // Reverse gear: the full pull, as a low gear has, so that a car nosed into a wall gets
        // out at the first try; it tops out at a walking-to-jogging pace a driver can steer.
        else if (engineRunning && -kmh < std::min(maxSpeed * 0.25f, kReverseTopSpeed)) drive = pullAt(kmh) * throttle;
    }
    // Bullet takes the brake as an impulse budget per wheel and step; the tyres' grip limits
    // what it can do, so even a huge brake stops the car instead of tipping it. A car left
    // alone rolls to a stop.
    const float perWheel = Time::fixedDeltaTime() / static_cast<float>(std::max(1, vehicle_->getNumWheels()));
    // Bullet does not limit a straight-line brake by the tyres' grip, and a car braked far
    // harder than its grip allows tips over its front axle: no brake beats 1 g.
    brake = std::min(brake, body_->mass() * 9.81f * kMostBrakeG);
    const bool coasting = std::abs(throttle) < 0.01f;
    float rolling = coasting ? kRollingResistance : 0.f;
    if (coasting && playerControlled) rolling = std::max(rolling, std::max(coastBrake, 0.f) * body_->mass() * 9.81f);
    const float brakeImpulse = std::max(brake, rolling) * perWheel;
    const float steerRad = steer * steerLockAt(kmh) * 3.14159265f / 180.f;  // positive steers to +x
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const bool steered = i < steeredWheels;
        vehicle_->setSteeringValue(steered ? steerRad : 0.f, i);
        vehicle_->applyEngineForce(steered ? 0.f : drive / static_cast<float>(std::max(1, vehicle_->getNumWheels() - steeredWheels)), i);
        vehicle_->setBrake(brakeImpulse, i);
    }
}

void VehicleController::lateUpdate() {
    if (!vehicle_) return;
    const size_t n = std::min(wheelVisuals.size(), static_cast<size_t>(vehicle_->getNumWheels()));
    for (size_t i = 0; i < n; ++i) {
        Transform* t = wheelVisuals[i].get();
        if (!t) continue;
        vehicle_->updateWheelTransform(static_cast<int>(i), true);
        const btTransform& w = vehicle_->getWheelInfo(static_cast<int>(i)).m_worldTransform;
        t->setPosition(detail::toGlm(w.getOrigin()));
        t->setRotation(detail::toGlm(w.getRotation()));
    }
}

}  // namespace cf
