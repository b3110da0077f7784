#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf {

using detail::PhysicsBody;
using detail::PhysicsWorld;
using detail::toBt;
using detail::toGlm;

namespace {
// Gap kept between the capsule and what it rests against, so the next sweep does not start
// touching.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;

struct SweepResult {
    bool hit = false;
    float fraction = 1.f;
    glm::vec3 normal{0.f};
    glm::vec3 point{0.f};
};

// What blocks a character: every solid collider except its own, and nothing it moves away
// from (a sweep that starts touching reports those at fraction 0).
class CharacterSweep final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CharacterSweep(const PhysicsWorld& w, const PhysicsBody& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world_(w), self_(self), dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_.object.get() || !o->hasContactResponse()) return false;
        const PhysicsBody* other = PhysicsWorld::bodyOf(o);
        return !other || !world_.layersIgnored(self_.layer(), other->layer());
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir_) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const PhysicsWorld& world_;
    const PhysicsBody& self_;
    btVector3 dir_;
};

SweepResult sweep(PhysicsWorld& w, const PhysicsBody& self, glm::vec3 from, glm::vec3 delta) {
    SweepResult out;
    if (glm::length(delta) < kTiny) return out;
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(toBt(from));
    b.setOrigin(toBt(from + delta));
    CharacterSweep cb(w, self, a.getOrigin(), b.getOrigin());
    w.bullet().convexSweepTest(static_cast<const btConvexShape*>(self.shapes[0].get()), a, b, cb);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    out.point = toGlm(cb.m_hitPointWorld);
    return out;
}

// Moves `pos` along `delta` until something is hit, stopping a skin short of it. Returns the
// sweep result; `pos` holds the reached point.
SweepResult advance(PhysicsWorld& w, const PhysicsBody& self, glm::vec3& pos, glm::vec3 delta) {
    const SweepResult r = sweep(w, self, pos, delta);
    if (!r.hit) {
        pos += delta;
        return r;
    }
    const float len = glm::length(delta);
    const float travel = std::max(0.f, r.fraction * len - kSkin);
    pos += delta * (travel / len);
    return r;
}
}  // namespace

void CharacterController::setRadius(float r) {
    radius_ = std::max(r, 0.01f);
    shapeChanged();
}

void CharacterController::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = std::max(radius_, 0.01f);
    s.height = std::max(height_, 2.f * s.radius);
    s.axis = 1;
    return s;
}

glm::vec3 CharacterController::capsuleCenter() const { return transform().position() + center_; }

int CharacterController::move(glm::vec3 displacement) {
    PhysicsSystem* system = PhysicsSystem::find();
    PhysicsBody* self = system ? physicsBody() : nullptr;
    if (!self || !std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        detail::logError(self ? "CharacterController.move of '" + name() + "' got a displacement that is not a number"
                              : "CharacterController.move called on the inactive controller of '" + name() + "'");
        return CollidedNone;
    }
    PhysicsWorld& w = system->world();
    w.syncForQueries();

    const glm::vec3 start = capsuleCenter();
    const glm::vec3 up(0.f, 1.f, 0.f);
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit_, 0.f, 90.f)));
    const glm::vec3 horizontal(displacement.x, 0.f, displacement.z);
    const float vertical = displacement.y;
    const float footY = start.y - shape().height * 0.5f;

    struct Outcome {
        glm::vec3 pos;
        int flags = CollidedNone;
        bool perched = false;  // a step-up came down on something higher than a step
    };
    // Climbing: lift by the step height first, move, then come back down onto whatever is
    // there (or fall the rest of the way).
    auto attempt = [&](float stepUp) {
        Outcome o{start};
        float lifted = 0.f;
        if (stepUp > 0.f) {
            advance(w, *self, o.pos, up * stepUp);
            lifted = o.pos.y - start.y;
        }
        if (vertical > 0.f && advance(w, *self, o.pos, up * vertical).hit) o.flags |= CollidedAbove;

        glm::vec3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && glm::length(remaining) > kTiny; ++i) {
            const SweepResult r = advance(w, *self, o.pos, remaining);
            if (!r.hit) break;
            o.flags |= CollidedSides;
            glm::vec3 n = r.normal;
            if (n.y < walkable) {
                // A wall (or a slope too steep to walk): slide along it without climbing it.
                n.y = 0.f;
                if (glm::length(n) < kTiny) break;
                n = glm::normalize(n);
            }
            remaining *= (1.f - r.fraction);
            remaining -= glm::dot(remaining, n) * n;
        }

        // Down by what was lifted and fallen, probing a little further: ground within the
        // skin counts as touched, or a slow fall would never land.
        const float down = lifted + std::max(0.f, -vertical);
        const float probe = down + 2.f * kSkin;
        const SweepResult r = sweep(w, *self, o.pos, -up * probe);
        if (!r.hit) {
            o.pos.y -= down;
        } else {
            o.pos.y -= std::clamp(r.fraction * probe - kSkin, 0.f, down);
            if (r.normal.y > 0.f) o.flags |= CollidedBelow;
            // Coming down on the edge of a step is how a step is climbed; coming down on
            // anything higher than the step height means the lift carried us onto it.
            o.perched = lifted > 0.f && r.normal.y < walkable && r.point.y > footY + stepOffset_ + kSkin;
        }
        return o;
    };

    const bool mayStep = isGrounded() && stepOffset_ > 0.f && glm::length(horizontal) > kTiny && vertical <= 0.f;
    Outcome o = attempt(mayStep ? stepOffset_ : 0.f);
    if (o.perched) o = attempt(0.f);
    const glm::vec3 pos = o.pos;
    const int flags = o.flags;

    flags_ = flags;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.f ? (pos - start) / dt : glm::vec3(0.f);
    transform().setPosition(pos - center_);
    w.moveCharacter(*this);
    return flags;
}

bool CharacterController::simpleMove(glm::vec3 speed) {
    const float dt = Time::deltaTime();
    if (isGrounded()) fallSpeed_ = 0.f;
    fallSpeed_ += Physics::gravity().y * dt;
    move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded()) fallSpeed_ = 0.f;
    return isGrounded();
}

void CharacterController::reflect(Reflector<CharacterController>& r) {
    r.base<Collider>()
        .field("radius", &CharacterController::radius_)
        .field("height", &CharacterController::height_)
        .field("stepOffset", &CharacterController::stepOffset_)
        .field("slopeLimit", &CharacterController::slopeLimit_);
}

}  // namespace cf
