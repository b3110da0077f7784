// Contacts after a step: which collider pairs touch, what changed since the last step, and
// the callbacks that follow.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace cf::detail {

namespace {
// A manifold point counts as touching at this separation or closer; points kept a little
// further apart (up to Bullet's breaking distance) keep an existing pair alive, so resting
// contacts do not flicker in and out.
constexpr float kTouching = 0.005f;
// Further points of the same event are dropped, so a large contact area delivers at most eight
// ContactPoints to onCollisionEnter.
constexpr size_t kMaxReportedContacts = 8;

// Objects that hear about a collider's contacts: its own, and the one of the body it rides on.
int targetsOf(const Collider& c, GameObject* out[2]) {
    // Fills `out` from the front and returns 1 or 2. A collider on the body's own object lists
    // that object once, so its components are not told twice; a collider on a child object lists
    // the child first, then the body's object.
    int n = 0;
    GameObject& own = c.gameObject();
    out[n++] = &own;
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &own) out[n++] = &rb->gameObject();
    return n;
}

// Calls `fn` on the components of each target object. `what` is the callback's name and is used
// only in the log line when a component throws; the exception stops here, so the remaining
// components and events still get their turn.
template <class Fn>
void sendTo(const Collider& receiver, const char* what, Fn&& fn) {
    GameObject* objects[2];
    const int n = targetsOf(receiver, objects);
    for (int i = 0; i < n; ++i) {
        Ref<GameObject> go(objects[i]);
        if (!go || !go->activeInHierarchy() || go->isDestroyed()) continue;
        // The list is copied before the first call because a callback may add or remove
        // components, which would upset a loop over the live list. Each reference is looked at
        // again just before its own call, so a component destroyed by an earlier callback is
        // passed over.
        std::vector<Ref<Component>> components;
        components.reserve(go->components().size());
        for (const auto& c : go->components()) components.emplace_back(c.get());
        for (const auto& ref : components) {
            Component* c = ref.get();
            if (!c || c->isDestroyed()) continue;
            try {
                fn(*c);
            } catch (const std::exception& e) {
                logError(c->typeName() + " on '" + c->name() + "': " + what + " threw: " + e.what());
            } catch (...) {
                logError(c->typeName() + " on '" + c->name() + "': " + what + " threw");
            }
        }
    }
}

// Builds the event as one side sees it. With `a` falling at (0,-5,0) onto a resting `b`, a's
// relativeVelocity is (0,-5,0) and b's is (0,5,0). The stored normals point towards `a`, so b's
// copy is made with `flip` set to turn them round.
Collision collisionFor(Collider& other, glm::vec3 ownVelocity, glm::vec3 otherVelocity,
                       const std::vector<ContactPoint>& contacts, bool flip) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.relativeVelocity = ownVelocity - otherVelocity;
    c.contacts = contacts;
    if (flip)
        for (ContactPoint& p : c.contacts) p.normal = -p.normal;
    return c;
}
}  // namespace

// Compares Bullet's manifolds with pairs_ and appends what changed to `events`; no callback runs
// here, so pairs_ and the manifolds stay put during the walk. step() raises stepCount_ first,
// since a pair whose `seen` differs from it counts as not yet met in this step.
void PhysicsWorld::collectContacts(std::vector<Event>& events) {
    const int manifolds = dispatcher_.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        PhysicsBody* A = bodyOf(manifold->getBody0());
        PhysicsBody* B = bodyOf(manifold->getBody1());
        // The broadphase asked mayTouch when the pair formed, but layers may have been set to
        // ignore each other since. A pair skipped here is not marked as seen and so ends in the
        // last loop.
        if (!A || !B || !mayTouch(*A, *B)) continue;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // For a compound body the point's index names the child shape, which colliderAt turns
            // back into the collider. Two bodies can therefore hold several pairs, one for each
            // two colliders in contact.
            Collider* ca = A->colliderAt(p.m_index0);
            Collider* cb = B->colliderAt(p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool touching = p.getDistance() <= kTouching;
            // Bullet may list the two bodies in either order. Putting the lower address first
            // gives the same key each time, and makes `a` the lower one throughout the pair and
            // its events.
            const bool flip = cb < ca;
            const PairKey key{flip ? cb : ca, flip ? ca : cb};
            const bool trigger = ca->isTrigger() || cb->isTrigger();
            auto it = pairs_.find(key);
            if (it != pairs_.end() && it->second.trigger != trigger) {
                // The trigger flag flipped on one side: the old kind of contact ends.
                if (it->second.trigger) events.push_back(Event{EventKind::TriggerExit, it->second.a, it->second.b, key});
                pairs_.erase(it);
                it = pairs_.end();
            }
            if (it == pairs_.end()) {
                // Starting a pair takes a separation of at most 0.005, while keeping one takes
                // only a point in the manifold. At 0.01 a known pair lives on, but a new one does
                // not begin.
                if (!touching) continue;
                Pair pair;
                pair.a = Ref<Collider>(flip ? cb : ca);
                pair.b = Ref<Collider>(flip ? ca : cb);
                pair.trigger = trigger;
                it = pairs_.emplace(key, std::move(pair)).first;
            }
            Pair& pair = it->second;
            // A pair may have many points, spread over several manifolds, yet it raises at most
            // one event in a step. A known trigger pair raises TriggerStay each step; a known
            // solid pair raises nothing, and its `event` stays -1.
            if (pair.seen != stepCount_) {  // the first point of this pair in this step
                pair.seen = stepCount_;
                pair.event = -1;
                if (pair.trigger || pair.fresh) {
                    const EventKind kind = !pair.trigger ? EventKind::CollisionEnter
                                           : pair.fresh  ? EventKind::TriggerEnter
                                                         : EventKind::TriggerStay;
                    Event e{kind, pair.a, pair.b, key};
                    // `a` belongs to body B when the order was flipped. The velocities are those
                    // saved before the step, as the solver has already changed the current ones by
                    // the time contacts are read.
                    e.velocityA = (flip ? B : A)->preStepVelocity;
                    e.velocityB = (flip ? A : B)->preStepVelocity;
                    // An index rather than a pointer, because `events` may reallocate as it grows.
                    // It holds for this step only and is reset at the pair's first point in the
                    // next.
                    pair.event = static_cast<int>(events.size());
                    events.push_back(std::move(e));
                }
                pair.fresh = false;
            }
            if (pair.event >= 0 && !pair.trigger && touching) {
                std::vector<ContactPoint>& contacts = events[static_cast<size_t>(pair.event)].contacts;
                if (contacts.size() < kMaxReportedContacts) {
                    // Bullet's normal points from body 1 to body 0; ours points towards `a`.
                    const glm::vec3 n = toGlm(p.m_normalWorldOnB);
                    // The reported point lies midway between the two surfaces.
                    contacts.push_back(ContactPoint{toGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                                    flip ? -n : n, p.getDistance()});
                }
            }
        }
    }
    // Pairs that no longer touch.
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seen == stepCount_) {
            ++it;
            continue;
        }
        // Only trigger pairs have an exit event; a solid pair is simply forgotten, and touching
        // again later counts as a new CollisionEnter.
        if (it->second.trigger) events.push_back(Event{EventKind::TriggerExit, it->second.a, it->second.b, it->first});
        it = pairs_.erase(it);
    }
}

// Tells `a` first, then `b`. If either collider is already gone, neither side hears the event.
void PhysicsWorld::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    // A callback earlier in this step may have ended the pair (deactivation sends its exit).
    if (e.kind != EventKind::TriggerExit && !pairs_.contains(e.key)) return;
    switch (e.kind) {
        case EventKind::TriggerEnter:
            sendTo(*a, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*b); });
            // The callbacks on `a` may have destroyed a collider or ended the pair, so both
            // pointers are fetched again and the key is checked before `b` is told.
            if ((b = e.b.get()) && (a = e.a.get()) && pairs_.contains(e.key))
                sendTo(*b, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(*a); });
            break;
        case EventKind::TriggerStay:
            sendTo(*a, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*b); });
            if ((b = e.b.get()) && (a = e.a.get()) && pairs_.contains(e.key))
                sendTo(*b, "onTriggerStay", [&](Component& c) { c.onTriggerStay(*a); });
            break;
        case EventKind::TriggerExit:
            sendTo(*a, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*b); });
            // No look into pairs_ here: the pair was erased before its exit was queued, so the
            // check would silence every second call.
            if ((b = e.b.get()) && (a = e.a.get())) sendTo(*b, "onTriggerExit", [&](Component& c) { c.onTriggerExit(*a); });
            break;
        case EventKind::CollisionEnter: {
            const Collision forA = collisionFor(*b, e.velocityA, e.velocityB, e.contacts, false);
            sendTo(*a, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forA); });
            if ((b = e.b.get()) && (a = e.a.get()) && pairs_.contains(e.key)) {
                const Collision forB = collisionFor(*a, e.velocityB, e.velocityA, e.contacts, true);
                sendTo(*b, "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forB); });
            }
            break;
        }
    }
}

// Ends the pairs of one collider at once instead of waiting for the next step; removeCollider
// calls it when asked to end contacts.
void PhysicsWorld::endPairsOf(const Collider& c) {
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a != &c && it->first.b != &c) {
            ++it;
            continue;
        }
        if (it->second.trigger) exits.push_back(Event{EventKind::TriggerExit, it->second.a, it->second.b, it->first});
        it = pairs_.erase(it);
    }
    // Delivered only after the loop, since a callback may remove another collider and come back
    // into this method, changing pairs_ under the iterator.
    for (const Event& e : exits) deliver(e);
}

}  // namespace cf::detail
