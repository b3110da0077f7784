/*
 * Answers ray, sphere-cast and overlap queries against the Bullet world, and passes on explosions,
 * gravity and layer settings. A query gets the world from queryWorld(), checks its input, runs a
 * Bullet test with one of the callback classes and turns the result into engine types. Filtering
 * happens twice: wanted() drops whole bodies before the narrow phase, then QueryFilter judges the
 * exact collider that was touched. With no physics system, queries find nothing.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf {

using detail::PhysicsBody;
using detail::PhysicsWorld;
using detail::toBt;
using detail::toGlm;

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace {
// Bullet needs finite ends; nothing in a level is this far away.
constexpr float kFarAway = 1.0e5f;

// Decides whether one collider counts for a query, by its object's layer and by whether triggers
// are wanted.
struct QueryFilter {
    int mask;
    QueryTriggers triggers;
    bool accepts(const Collider* c) const {
        if (!c) return false;
        // The cast makes this a plain bit shift even for a negative mask such as ~0, and & 31
        // keeps the shift in range. With mask 8 only layer 3 passes, as 8 >> 3 leaves the lowest
        // bit set.
        if (!((static_cast<unsigned>(mask) >> (c->gameObject().layer() & 31)) & 1u)) return false;
        return triggers == QueryTriggers::Collide || !c->isTrigger();
    }
};

// The broad-phase half of the filter: a body none of whose colliders the query wants is left
// out before Bullet runs its narrow phase on it (a door probe never solves its way out of the
// ground it starts in). The narrow phase still picks the exact part of a compound.
bool wanted(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    const PhysicsBody* body = PhysicsWorld::bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!body) return false;
    // Only the Rigid kind is treated as having a list of parts; the others are judged by their
    // single collider.
    if (body->kind != detail::BodyKind::Rigid) return filter.accepts(body->collider);
    return std::any_of(body->parts.begin(), body->parts.end(), [&](const Collider* c) { return filter.accepts(c); });
}

// The compound child a ray or sweep result is on.
int partOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Needs a non-null collider. Finding the body means a walk up the parents, which is why closest
// mode calls this once at the end.
RaycastHit makeHit(Collider* c, glm::vec3 point, glm::vec3 normal, float distance) {
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    return h;
}

// Collects ray results in one of two modes: every accepted hit, or the nearest one only. The value
// addSingleResult() returns tells Bullet how much of the ray still matters, so all mode leaves it
// unchanged and closest mode shortens it.
class RayHits final : public btCollisionWorld::RayResultCallback {
public:
    RayHits(QueryFilter filter, glm::vec3 from, glm::vec3 to, float length, bool all)
        : filter_(filter), from_(from), to_(to), length_(length), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, filter_); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* body = PhysicsWorld::bodyOf(r.m_collisionObject);
        Collider* c = body ? body->colliderAt(partOf(r.m_localShapeInfo)) : nullptr;
        // Returning the fraction unchanged lets the ray pass through a refused collider and find
        // what lies behind it.
        if (!filter_.accepts(c)) return m_closestHitFraction;
        // A normal given in the hit object's own space needs only that object's rotation to become
        // a world direction.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float f = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        if (all_) {
            // The fraction runs from 0 to 1 along the ray: 0.25 of a ray 40 long is a distance of
            // 10.
            hits.push_back(makeHit(c, from_ + (to_ - from_) * f, glm::normalize(toGlm(n)), f * length_));
            return m_closestHitFraction;
        }
        // Closest mode: a nearer hit replaces this one, so the body it rides on is looked up
        // only for the one that stays.
        nearest_ = c;
        point_ = from_ + (to_ - from_) * f;
        normal_ = glm::normalize(toGlm(n));
        distance_ = f * length_;
        // Without this, a farther hit reported later could replace a nearer one.
        m_closestHitFraction = f;
        return f;
    }

    // Closest mode: the nearest hit, if any.
    bool nearest(RaycastHit& hit) const {
        // On a miss the caller's `hit` is left as it was.
        if (!nearest_) return false;
        hit = makeHit(nearest_, point_, normal_, distance_);
        return true;
    }

    std::vector<RaycastHit> hits;  // all mode

private:
    QueryFilter filter_;
    glm::vec3 from_, to_;
    float length_;
    bool all_;
    Collider* nearest_ = nullptr;
    glm::vec3 point_{0.f}, normal_{0.f};
    float distance_ = 0.f;
};

// Every collider touching a probe object, with how deep.
class Overlaps final : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(const btCollisionObject& probe, QueryFilter filter) : probe_(probe), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, filter_); }

    // Called for each contact point, with the probe on either side of the pair, so the other side
    // is worked out first. Points on the same collider merge into one Touch. The filter is not
    // applied to the part here: a compound let through for one part may be touched at another, so
    // callers must check each Touch themselves.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool otherIs1 = w0->getCollisionObject() == &probe_;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsBody* body = PhysicsWorld::bodyOf(other);
        Collider* c = body ? body->colliderAt(otherIs1 ? index1 : index0) : nullptr;
        if (!c) return 0;
        const glm::vec3 pointOnOther = toGlm(otherIs1 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        // Bullet's normal points from body 1 to body 0; ours from the other collider to the probe.
        const glm::vec3 n = toGlm(cp.m_normalWorldOnB) * (otherIs1 ? 1.f : -1.f);
        for (Touch& t : touches) {
            if (t.collider != c) continue;
            // Bullet's distance is negative while two shapes overlap, hence the sign. Only the
            // depth is updated; point and normal stay those of the first contact.
            t.depth = std::max(t.depth, -cp.getDistance());
            return 0;
        }
        touches.push_back(Touch{c, pointOnOther, n, -cp.getDistance()});
        return 0;
    }

    struct Touch {
        Collider* collider;
        glm::vec3 point;
        glm::vec3 normal;
        float depth;
    };
    std::vector<Touch> touches;

private:
    // Compared by address to tell the two sides apart, so it must be the very object given to
    // contactTest().
    const btCollisionObject& probe_;
    QueryFilter filter_;
};

// Keeps the nearest hit of a moving shape, leaving out the colliders in `skip`. That list is held
// by reference and must outlive this object.
class SweepHits final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepHits(QueryFilter filter, const std::vector<Collider*>& skip) : filter_(filter), skip_(skip) {}
    // A body whose every wanted collider holds the start is the caster: none of its hits would
    // count, so the sweep does not run the narrow phase on it (a sphere starting deep inside
    // a body sends Bullet into its penetration solver).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!wanted(proxy, filter_)) return false;
        if (skip_.empty()) return true;
        // wanted() has already turned away a null body, so it can be used unchecked below.
        const PhysicsBody* body = PhysicsWorld::bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (body->kind != detail::BodyKind::Rigid) return !skipped(body->collider);
        // A single part has to meet both conditions; a wanted part that is skipped and an unwanted
        // one that is not do not add up to a reason to test the body.
        return std::any_of(body->parts.begin(), body->parts.end(),
                           [&](const Collider* c) { return filter_.accepts(c) && !skipped(c); });
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const PhysicsBody* body = PhysicsWorld::bodyOf(r.m_hitCollisionObject);
        Collider* c = body ? body->colliderAt(partOf(r.m_localShapeInfo)) : nullptr;
        // Checked again per part, since a body let through may still have skipped or unwanted
        // parts.
        if (!filter_.accepts(c) || skipped(c)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Shortens the sweep to this hit, so that what is behind it no longer counts.
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        // Despite the field's name, Bullet gives this point in world space, so it is not
        // transformed as the normal may be.
        point = toGlm(r.m_hitPointLocal);
        normal = glm::normalize(toGlm(n));
        return r.m_hitFraction;
    }

    Collider* best = nullptr;
    glm::vec3 point{0.f}, normal{0.f};

private:
    bool skipped(const Collider* c) const { return std::find(skip_.begin(), skip_.end(), c) != skip_.end(); }

    QueryFilter filter_;
    const std::vector<Collider*>& skip_;
};

// Every query comes through here so that the world is synced before it is tested. Null means there
// is no physics system, which callers report as nothing found.
PhysicsWorld* queryWorld() {
    PhysicsSystem* s = PhysicsSystem::find();
    if (!s) return nullptr;
    s->world().syncForQueries();
    return &s->world();
}

// Normalises the direction and caps maxDistance in place. The direction's length does not change
// the reach: {0, -2, 0} and {0, -1, 0} give the same ray. An infinite distance is accepted and
// becomes kFarAway.
bool validRay(glm::vec3 direction, float& maxDistance, glm::vec3& dir) {
    const float len = glm::length(direction);
    // Written as !(len > ...) so that a NaN length is refused too, since comparisons with NaN are
    // false.
    if (!(len > 1e-12f) || !std::isfinite(len) || std::isnan(maxDistance) || maxDistance < 0.f) return false;
    dir = direction / len;
    maxDistance = std::min(maxDistance, kFarAway);
    return true;
}

// Tests a temporary sphere that is never added to the world. Shape and probe live only for this
// call, and the touches are returned by value, still to be filtered by the caller.
std::vector<Overlaps::Touch> overlapsAt(PhysicsWorld& w, glm::vec3 center, float radius, QueryFilter filter) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(toBt(center));
    probe.setWorldTransform(pose);
    Overlaps found(probe, filter);
    w.bullet().contactTest(&probe, found);
    return found.touches;
}
}  // namespace

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    PhysicsWorld* w = queryWorld();
    glm::vec3 dir;
    if (!w || !validRay(direction, maxDistance, dir)) return false;
    // Must come after validRay(), which has capped maxDistance. RayHits gets the same length, so
    // its fractions turn into distances along this very segment.
    const glm::vec3 to = origin + dir * maxDistance;
    RayHits hits(QueryFilter{layerMask, triggers}, origin, to, maxDistance, false);
    w->bullet().rayTest(toBt(origin), toBt(to), hits);
    return hits.nearest(hit);
}

bool Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers) {
    RaycastHit ignored;
    return raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    PhysicsWorld* w = queryWorld();
    glm::vec3 dir;
    if (!w || !validRay(direction, maxDistance, dir)) return {};
    const glm::vec3 to = origin + dir * maxDistance;
    RayHits hits(QueryFilter{layerMask, triggers}, origin, to, maxDistance, true);
    w->bullet().rayTest(toBt(origin), toBt(to), hits);
    // Bullet reports hits in the order it visits objects, not by distance.
    std::sort(hits.hits.begin(), hits.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits.hits;
}

// Works in two stages. Whatever the sphere touches at its start gives a hit at distance 0; only
// when there is no such hit is the sphere swept forward. Colliders that hold the start point are
// gathered in `inside` and ignored by the sweep.
bool Physics::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = queryWorld();
    glm::vec3 dir;
    if (!w || !validRay(direction, maxDistance, dir)) return false;
    if (!(radius > 0.f) || !std::isfinite(radius)) {
        detail::logError("Physics.sphereCast needs a radius above zero, got " + std::to_string(radius));
        return false;
    }
    const QueryFilter filter{layerMask, triggers};

    // Already touching where it starts: a hit at distance 0, nearest first. What holds the
    // start point itself is the caster (a body the probe starts in), not something ahead.
    std::vector<Collider*> inside;
    const Overlaps::Touch* nearest = nullptr;
    const auto touches = overlapsAt(*w, origin, radius, filter);
    for (const Overlaps::Touch& t : touches) {
        if (!filter.accepts(t.collider)) continue;
        // Depth is measured from the sphere's surface, so a depth of one radius means its centre
        // has reached the collider. For radius 0.5 the limit is 0.4995, which leaves a little room
        // for rounding.
        if (t.depth >= radius * 0.999f) {
            inside.push_back(t.collider);
            continue;
        }
        // Nearest is judged by the contact point's distance from the start. The pointer leads into
        // `touches`, which is const and so stays put.
        if (!nearest || glm::length(t.point - origin) < glm::length(nearest->point - origin)) nearest = &t;
    }
    if (nearest) {
        hit = makeHit(nearest->collider, nearest->point, nearest->normal, 0.f);
        return true;
    }

    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(toBt(origin));
    to.setOrigin(toBt(origin + dir * maxDistance));
    SweepHits sweep(filter, inside);
    w->bullet().convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.best) return false;
    // This is how far the sphere's centre travels, not the distance to the hit point: with radius
    // 0.5, a wall 5 ahead is hit at about 4.5.
    hit = makeHit(sweep.best, sweep.point, sweep.normal, sweep.m_closestHitFraction * maxDistance);
    return true;
}

// Lists each collider once, however many contact points it has, in no set order. A radius that is
// zero, negative or not finite gives an empty list without an error line, unlike sphereCast().
std::vector<Collider*> Physics::overlapSphere(glm::vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = queryWorld();
    if (!w || !(radius > 0.f) || !std::isfinite(radius)) return {};
    const QueryFilter filter{layerMask, triggers};
    std::vector<Collider*> out;
    for (const Overlaps::Touch& t : overlapsAt(*w, center, radius, filter))
        if (filter.accepts(t.collider)) out.push_back(t.collider);
    return out;
}

// Pushes the non-kinematic bodies within reach and returns how many there were. The bodies are
// collected first, so the world's list is not being walked while forces are applied, and a Ref
// that is null by its turn is skipped.
int Physics::explosionForce(float force, glm::vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    PhysicsWorld* w = queryWorld();
    if (!w) return 0;
    std::vector<Ref<Rigidbody>> bodies;
    for (const auto& b : w->bodies())
        if (b->kind == detail::BodyKind::Rigid && !b->rigidbody->isKinematic()) bodies.emplace_back(b->rigidbody);
    int pushed = 0;
    for (const Ref<Rigidbody>& ref : bodies) {
        Rigidbody* rb = ref.get();
        btRigidBody* r = rb ? PhysicsWorld::bulletBody(*rb) : nullptr;
        if (!r) continue;
        btVector3 lo, hi;
        r->getAabb(lo, hi);
        // Clamping the centre to the body's bounding box gives the box's nearest point. For a box
        // from 2 to 3 on x and a centre at 0 that is 2, so a radius of 1.5 misses it; a centre
        // inside the box gives distance 0. The box can be larger than the shape, so a body may
        // count although its surface is slightly out of reach.
        const glm::vec3 nearest = glm::clamp(center, toGlm(lo), toGlm(hi));
        if (glm::length(nearest - center) > radius) continue;
        rb->addExplosionForce(force, center, radius, upwardsModifier, mode);
        ++pushed;
    }
    return pushed;
}

glm::vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::find();
    // Without a physics system this answers with a fixed default.
    return s ? s->world().gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::setGravity(glm::vec3 g) { PhysicsSystem::get().world().setGravity(g); }

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Refused before the world sees them, so a bad pair changes nothing and leaves an error line.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        detail::logError("Physics.ignoreLayerCollision: layers are 0..31, got " + std::to_string(layerA) + " and " +
                         std::to_string(layerB));
        return;
    }
    PhysicsSystem::get().world().ignoreLayers(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsSystem* s = PhysicsSystem::find();
    // Layers out of range answer false without an error line; the checks stand before
    // layersIgnored(), so it is only asked about 0 to 31.
    return s && layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32 && s->world().layersIgnored(layerA, layerB);
}

}  // namespace cf
