/*
 * Keeps a body's settings in plain members and passes motion straight to its Bullet body while one
 * exists. A setter stores its value, then changed() asks the PhysicsWorld to apply the settings
 * again. Velocities work differently: they are read from and written to Bullet while the body is
 * simulated, and kept in the pending members while it is not. Forces have no such store, so a push
 * on a body outside the world is lost.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf {

using detail::toBt;
using detail::toGlm;

Rigidbody::Rigidbody() = default;

// Leaves the world if the body is still registered. find() can return null, so destruction also
// copes with there being no PhysicsSystem.
Rigidbody::~Rigidbody() {
    if (!registered_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().removeRigidbody(*this);
}

void Rigidbody::onEnable() { PhysicsSystem::get().world().addRigidbody(*this); }

void Rigidbody::onDisable() {
    if (!registered_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().removeRigidbody(*this);
}

// With no simulated body there is nothing to update; the new value simply waits in its member.
void Rigidbody::changed() {
    if (!body_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().rigidbodyChanged(*this);
}

void Rigidbody::setMass(float m) {
    // Written as !(m > 0) so that NaN, which fails every comparison, is refused too; isfinite then
    // rules out infinity. The old mass stays in place.
    if (!(m > 0.f) || !std::isfinite(m)) {
        detail::logError("Rigidbody mass of '" + name() + "' must be above zero, got " + std::to_string(m));
        return;
    }
    mass_ = m;
    changed();
}

void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Without this, a velocity set while the object was inactive would outlast the kinematic spell
    // and still be pending afterwards.
    if (on) pendingVelocity_ = pendingAngularVelocity_ = glm::vec3(0.f);
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed();
}

void Rigidbody::setDrag(float d) {
    // Negative drag becomes 0, and so does NaN: std::max returns its first argument when the
    // comparison fails, so the order of the arguments matters.
    drag_ = std::max(0.f, d);
    changed();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(0.f, d);
    changed();
}

void Rigidbody::setCenterOfMass(glm::vec3 local) {
    centerOfMass_ = local;
    changed();
}

void Rigidbody::setConstraints(int bits) {
    // Drops bits that name no axis: 255 is stored as 126, and 3 as 2.
    constraints_ = bits & FreezeAll;
    changed();
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    return r ? toGlm(r->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(glm::vec3 v) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic_) return;
    // Bullet's setter does not apply the linear factor itself, so an axis with factor 0 is held
    // still by this product.
    r->setLinearVelocity(toBt(v) * r->getLinearFactor());
    // Bullet does not move a sleeping body, so it has to be woken for the new velocity to show.
    r->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    return r ? toGlm(r->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic_) return;
    r->setAngularVelocity(toBt(w) * r->getAngularFactor());
    r->activate(true);
}

// Pose goes through the Transform alone, so none of these four needs a Bullet body or a pending
// copy.
glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::movePosition(glm::vec3 p) { transform().setPosition(p); }
void Rigidbody::moveRotation(glm::quat q) { transform().setRotation(q); }

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r || isKinematic_) return;
    const btVector3 f = toBt(force);
    // Bullet divides by the mass, so multiplying by mass_ first cancels it. With mass 2, a push of
    // 10 and a 0.02 s step, the speed gained is 0.1, 0.2, 5 and 10 in the order of the cases.
    switch (mode) {
        case ForceMode::Force: r->applyCentralForce(f); break;
        case ForceMode::Acceleration: r->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: r->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: r->applyCentralImpulse(f * mass_); break;
    }
    r->activate(true);
}

void Rigidbody::addRelativeForce(glm::vec3 force, ForceMode mode) { addForce(transform().rotation() * force, mode); }

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r || isKinematic_) return;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: r->applyTorque(t); break;
        case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-free modes change the angular velocity directly (per step or at once).
            const float scale = mode == ForceMode::Acceleration ? Time::fixedDeltaTime() : 1.f;
            // Multiplying by mass would not cancel the inertia tensor, so the velocity is set
            // directly, with the angular factor applied by hand. At a 0.02 s step, an Acceleration
            // of 10 adds 0.2 rad/s.
            r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor() * scale);
            break;
        }
    }
    r->activate(true);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r || isKinematic_) return;
    // Bullet wants the offset from the centre of mass in world axes. An upward force of 10 applied
    // 1 to the right gives a torque of 10 about z; a zero offset gives no spin.
    const btVector3 rel = toBt(worldPoint) - r->getCenterOfMassPosition();
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: r->applyForce(f, rel); break;
        case ForceMode::Acceleration: r->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: r->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: r->applyImpulse(f * mass_, rel); break;
    }
    r->activate(true);
}

void Rigidbody::addExplosionForce(float force, glm::vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    if (!r || isKinematic_) return;
    btVector3 lo, hi;
    r->getAabb(lo, hi);
    // A centre inside the bounding box clamps to itself, so the distance is 0 and the push has
    // full strength.
    const glm::vec3 nearest = glm::clamp(center, toGlm(lo), toGlm(hi));
    const float distance = glm::length(nearest - center);
    if (radius > 0.f && distance > radius) return;
    // With radius 5 and the nearest point 1.5 away, 0.7 of the force is left. A radius of zero or
    // less means no cutoff and no falloff.
    const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
    // The push comes from a point `upwardsModifier` below the centre, which tilts it upwards.
    glm::vec3 dir = toGlm(r->getCenterOfMassPosition()) - (center - glm::vec3(0.f, upwardsModifier, 0.f));
    const float len = glm::length(dir);
    // Straight up when the two points coincide, where dividing by the length would give NaN.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.f, 1.f, 0.f);
    addForce(dir * (force * falloff), mode);
}

// Also false for a body outside the world; inWorld() tells that apart from being awake.
bool Rigidbody::isSleeping() const {
    const btRigidBody* r = detail::PhysicsWorld::bulletBody(*this);
    return r && !r->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* r = detail::PhysicsWorld::bulletBody(*this)) r->activate(true);
}

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .method<bool>("setIsKinematic", &Rigidbody::setIsKinematic);
}

}  // namespace cf
