#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StillTree.h"

namespace cf::detail {

namespace {
// Marks our collision objects so that objects added by other packages are left alone.
constexpr int kOurObject = 0x43465048;

// Pairs decided in the broadphase: our rules for our objects, Bullet's groups otherwise.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const PhysicsBody* a = PhysicsWorld::bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b = PhysicsWorld::bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !a || !b || world_.mayTouch(*a, *b);
    }

private:
    const PhysicsWorld& world_;
};

// Unity-style drag (v *= 1 - drag * dt per step) as Bullet's damping (v *= (1 - d)^dt).
float bulletDamping(float drag) {
    const float dt = Time::fixedDeltaTime();
    const float keep = std::max(0.f, 1.f - drag * dt);
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

bool isCharacter(const Collider& c) { return dynamic_cast<const CharacterController*>(&c) != nullptr; }

// Bullet's body frame sits at the centre of mass; the Transform's at the object's origin.
btTransform bodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    const glm::quat rot = t.rotation();
    return btTransform(toBt(rot), toBt(t.position() + rot * rb.centerOfMass()));
}
}  // namespace

Collider* PhysicsBody::colliderAt(int part) const {
    if (kind != BodyKind::Rigid) return collider;
    if (part >= 0 && static_cast<size_t>(part) < parts.size()) return parts[static_cast<size_t>(part)];
    return parts.size() == 1 ? parts[0] : nullptr;
}

Transform& PhysicsBody::transform() const {
    return kind == BodyKind::Rigid ? rigidbody->transform() : collider->transform();
}

int PhysicsBody::layer() const {
    return kind == BodyKind::Rigid ? rigidbody->gameObject().layer() : collider->gameObject().layer();
}

PhysicsWorld::PhysicsWorld() {
    filter_ = std::make_unique<PairFilter>(*this);
    world_.getPairCache()->setOverlapFilterCallback(filter_.get());
    world_.setGravity(btVector3(0.f, -9.81f, 0.f));
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (engine teardown order) must not point into it.
    for (auto& body : bodies_) {
        if (body->collider) {
            body->collider->body_ = nullptr;
            body->collider->registered_ = false;
        }
        for (Collider* c : body->parts) {
            c->body_ = nullptr;
            c->part_ = -1;
            c->registered_ = false;
        }
        if (body->kind == BodyKind::Rigid && body->rigidbody) {
            ++rigidbodyChanges_;
            body->rigidbody->body_ = nullptr;
            body->rigidbody->registered_ = false;
        }
        world_.removeCollisionObject(body->object.get());
        moved_.unwatch(*body->tf);
    }
    bodies_.clear();
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) { return rb.body_ ? rb.body_->rigid() : nullptr; }

namespace {
// Bullet's islands as Bullet makes them, from a walk over the objects that can be in one (or
// wake one) rather than over every collider: a still collider or trigger of ours is never in
// an island, and the marks Bullet gives it at every step (no island, no solver body, nothing
// hit) are the ones it has had from the start, as nothing else sets them.
class MovableIslands final : public btSimulationIslandManager {
public:
    explicit MovableIslands(BulletWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const btAlignedObjectArray<btCollisionObject*>& objects = world_.movable();
        int index = 0;
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1.f);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        const btAlignedObjectArray<btCollisionObject*>& objects = world_.movable();
        int index = 0;
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    BulletWorld& world_;
};
}  // namespace

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The world owns its island manager and frees it the way it made it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovableIslands), 16)) MovableIslands(*this);
}

void BulletWorld::refreshLists() {
    if (!listsStale_) return;
    listsStale_ = false;
    ++listBuilds;
    bounded_.resize(0);
    bodies_.resize(0);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (btRigidBody* rb = btRigidBody::upcast(o)) bodies_.push_back(rb);
        if (const PhysicsBody* body = PhysicsWorld::bodyOf(o))
            if (body->kind == BodyKind::Static || body->kind == BodyKind::Trigger) continue;
        bounded_.push_back(o);
    }
}

void BulletWorld::updateAabbs() {
    ++boundsPasses;
    refreshLists();
    for (int i = 0; i < bounded_.size(); ++i) {
        btCollisionObject* o = bounded_[i];
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    refreshLists();
    for (int i = 0; i < bodies_.size(); ++i) {
        btRigidBody* body = bodies_[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
    }
}

void BulletWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    listsStale_ = true;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void BulletWorld::removeCollisionObject(btCollisionObject* o) {
    listsStale_ = true;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void BulletWorld::addRigidBody(btRigidBody* body) {
    listsStale_ = true;
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void BulletWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    listsStale_ = true;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
    listsStale_ = true;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

PhysicsBody* PhysicsWorld::bodyOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != kOurObject) return nullptr;
    return static_cast<PhysicsBody*>(o->getUserPointer());
}

bool PhysicsWorld::mayTouch(const PhysicsBody& a, const PhysicsBody& b) const {
    if (!a.hasBody() && !b.hasBody()) return false;
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;  // a body and its own triggers
    return !layersIgnored(a.layer(), b.layer());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    world_.setGravity(toBt(g));
    for (auto& body : bodies_)
        if (btRigidBody* rb = body->rigid(); rb && !body->rigidbody->useGravity()) rb->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::ignoreLayers(int a, int b, bool ignore) {
    const uint32_t ba = 1u << (b & 31), bb = 1u << (a & 31);
    if (ignore) {
        ignored_[a & 31] |= ba;
        ignored_[b & 31] |= bb;
    } else {
        ignored_[a & 31] &= ~ba;
        ignored_[b & 31] &= ~bb;
    }
}

// --- records -----------------------------------------------------------------------------

PhysicsBody& PhysicsWorld::newBody(BodyKind kind, const Transform& tf) {
    auto body = std::make_unique<PhysicsBody>();
    body->kind = kind;
    body->index = bodies_.size();
    body->tf = &tf;
    moved_.watch(tf);
    body->nextOnTransform = static_cast<PhysicsBody*>(moved_.tagOf(tf));
    moved_.setTag(tf, body.get());
    if (kind == BodyKind::Rigid || kind == BodyKind::Character) movers_.push_back(body.get());
    if (kind == BodyKind::Rigid) rigidsStale_ = true;
    ++solidsVersion_;
    bodies_.push_back(std::move(body));
    return *bodies_.back();
}

void PhysicsWorld::deleteBody(PhysicsBody& body) {
    if (body.object) {
        if (btRigidBody* rb = body.rigid()) world_.removeRigidBody(rb);
        else world_.removeCollisionObject(body.object.get());
    }
    if (auto* head = static_cast<PhysicsBody*>(moved_.tagOf(*body.tf)); head == &body) {
        moved_.setTag(*body.tf, body.nextOnTransform);
    } else {
        for (PhysicsBody* b = head; b; b = b->nextOnTransform)
            if (b->nextOnTransform == &body) {
                b->nextOnTransform = body.nextOnTransform;
                break;
            }
    }
    moved_.unwatch(*body.tf);
    if (auto m = std::find(movers_.begin(), movers_.end(), &body); m != movers_.end()) {
        *m = movers_.back();
        movers_.pop_back();
    }
    ++solidsVersion_;
    rigidsStale_ = true;  // the last body takes this one's place in the list
    const size_t i = body.index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

void PhysicsWorld::makeStandalone(Collider& c, BodyKind kind, Rigidbody* rideOn) {
    PhysicsBody& body = newBody(kind, c.transform());
    body.collider = &c;
    body.rigidbody = rideOn;
    body.shapeDescs.push_back(c.shape());
    body.shapes.push_back(makeBulletShape(body.shapeDescs[0]));
    body.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *body.object;
    o.setCollisionShape(body.shapes[0].get());
    o.setUserPointer(&body);
    o.setUserIndex(kOurObject);
    int flags = 0;
    switch (kind) {
        case BodyKind::Trigger:
            flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                    (rideOn ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
            break;
        case BodyKind::Character:
            flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
            break;
        default: flags = btCollisionObject::CF_STATIC_OBJECT; break;
    }
    o.setCollisionFlags(flags);
    // A sleeping body inside a trigger must still be seen as inside: Bullet skips pairs in
    // which neither side is awake.
    if (kind != BodyKind::Static) o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(standalonePose(body));
    body.syncedVersion = c.transform().version();
    world_.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.body_ = &body;
    c.part_ = -1;
}

btTransform PhysicsWorld::standalonePose(const PhysicsBody& body) const {
    if (body.kind == BodyKind::Character) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(toBt(body.collider->transform().position() + body.shapeDescs[0].center));
        return t;
    }
    return colliderPose(*body.collider, body.shapeDescs[0]);
}

void PhysicsWorld::place(Collider& c) {
    if (isCharacter(c)) {
        makeStandalone(c, BodyKind::Character, nullptr);
        return;
    }
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && !c.isTrigger()) {
        PhysicsBody& body = *rb->body_;
        c.body_ = &body;
        c.part_ = static_cast<int>(body.parts.size());
        body.parts.push_back(&c);
        rebuildRigid(body, true);
        return;
    }
    makeStandalone(c, c.isTrigger() ? BodyKind::Trigger : BodyKind::Static, rb);
}

void PhysicsWorld::unplace(Collider& c) {
    PhysicsBody* body = c.body_;
    if (!body) return;
    if (c.part_ >= 0) {
        body->parts.erase(body->parts.begin() + c.part_);
        for (size_t i = 0; i < body->parts.size(); ++i) body->parts[i]->part_ = static_cast<int>(i);
        c.body_ = nullptr;
        c.part_ = -1;
        rebuildRigid(*body, true);
        return;
    }
    c.body_ = nullptr;
    deleteBody(*body);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    place(c);
}

void PhysicsWorld::removeCollider(Collider& c, bool endContacts) {
    if (!c.registered_) return;
    unplace(c);
    c.registered_ = false;
    if (endContacts) endPairsOf(c);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.registered_) return;
    unplace(c);
    place(c);
}

// --- rigid bodies ------------------------------------------------------------------------

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    PhysicsBody& body = newBody(BodyKind::Rigid, rb.transform());
    body.rigidbody = &rb;
    rb.body_ = &body;
    ++rigidbodyChanges_;
    rebuildRigid(body, false);
    // Colliders below that belonged to no body (or to one further up) now ride on this one.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) {
        if (!c->registered_ || c->attachedRigidbody() != &rb) continue;
        if (c->body_ && (c->body_ == &body || c->body_->rigidbody == &rb)) continue;
        unplace(*c);
        place(*c);
    }
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    if (!rb.registered_) return;
    PhysicsBody* body = rb.body_;
    std::vector<Collider*> riders = body->parts;
    for (Collider* c : body->parts) {
        c->body_ = nullptr;
        c->part_ = -1;
    }
    body->parts.clear();
    std::vector<Collider*> triggers;
    for (auto& b : bodies_)
        if (b.get() != body && b->rigidbody == &rb && b->collider) triggers.push_back(b->collider);
    for (Collider* c : triggers) unplace(*c);
    riders.insert(riders.end(), triggers.begin(), triggers.end());
    rb.body_ = nullptr;
    ++rigidbodyChanges_;
    rb.registered_ = false;
    if (btRigidBody* r = body->rigid()) {
        rb.pendingVelocity_ = toGlm(r->getLinearVelocity());
        rb.pendingAngularVelocity_ = toGlm(r->getAngularVelocity());
    }
    deleteBody(*body);
    for (Collider* c : riders)
        if (c->registered_) place(*c);
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) {
    if (rb.body_) rebuildRigid(*rb.body_, true);
}

void PhysicsWorld::rebuildRigid(PhysicsBody& body, bool keepVelocity) {
    Rigidbody& rb = *body.rigidbody;
    btRigidBody* old = body.rigid();
    glm::vec3 v = rb.pendingVelocity_, w = rb.pendingAngularVelocity_;
    if (old) {
        if (keepVelocity) {
            v = toGlm(old->getLinearVelocity());
            w = toGlm(old->getAngularVelocity());
        }
        world_.removeRigidBody(old);
    }
    if (rb.isKinematic()) v = w = glm::vec3(0.f);

    // The compound: every solid collider relative to the body's (unscaled) frame.
    const Transform& t = rb.transform();
    const glm::quat bodyRot = t.rotation();
    const glm::quat inv = glm::inverse(bodyRot);
    const glm::vec3 bodyPos = t.position() + bodyRot * rb.centerOfMass();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.parts.size()));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<ColliderShape> descs;
    for (Collider* c : body.parts) {
        descs.push_back(c->shape());
        shapes.push_back(makeBulletShape(descs.back()));
        const Transform& ct = c->transform();
        const glm::quat crot = ct.rotation();
        const glm::vec3 local = inv * (ct.position() + crot * descs.back().center - bodyPos);
        compound->addChildShape(btTransform(toBt(inv * crot), toBt(local)), shapes.back().get());
    }

    const float mass = rb.isKinematic() ? 0.f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f && compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
    else if (mass > 0.f) inertia = btVector3(mass, mass, mass) * 0.1f;  // a body without colliders still turns

    const btTransform pose = bodyPose(rb);
    if (!body.motion) body.motion = std::make_unique<btDefaultMotionState>(pose);
    else body.motion->setWorldTransform(pose);
    if (!old) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, body.motion.get(), compound.get(), inertia);
        body.object = std::make_unique<btRigidBody>(info);
        body.object->setUserPointer(&body);
        body.object->setUserIndex(kOurObject);
    } else {
        old->setCollisionShape(compound.get());
        old->setMassProps(mass, inertia);
        old->updateInertiaTensor();
    }
    body.compound = std::move(compound);
    body.shapes = std::move(shapes);
    body.shapeDescs = std::move(descs);

    btRigidBody& r = *body.rigid();
    r.setWorldTransform(pose);
    r.setInterpolationWorldTransform(pose);
    configureRigid(body);
    world_.addRigidBody(&r, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!rb.useGravity()) r.setGravity(btVector3(0, 0, 0));
    r.setLinearVelocity(toBt(v));
    r.setAngularVelocity(toBt(w));
    r.activate(true);
    body.syncedVersion = t.version();
    ++boundsVersion_;
}

void PhysicsWorld::configureRigid(PhysicsBody& body) {
    Rigidbody& rb = *body.rigidbody;
    btRigidBody& r = *body.rigid();
    int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);
    r.forceActivationState(rb.isKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    int rflags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.useGravity()) rflags |= BT_DISABLE_WORLD_GRAVITY;
    r.setFlags(rflags);
    r.setDamping(bulletDamping(rb.drag()), bulletDamping(rb.angularDrag()));
    const int c = rb.constraints();
    r.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1));
    r.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1));
    // Bullet's defaults put slowly rolling bodies to sleep; keep them moving like the content expects.
    r.setSleepingThresholds(0.05f, 0.05f);
}

// --- Transforms in and out ---------------------------------------------------------------

void PhysicsWorld::syncStandalone(PhysicsBody& body) { syncStandalone(body, body.tf->version()); }

void PhysicsWorld::syncStandalone(PhysicsBody& body, uint64_t v) {
    if (v == body.syncedVersion) return;
    body.syncedVersion = v;
    ColliderShape now = body.collider->shape();
    if (!(now == body.shapeDescs[0])) {
        // Scale changed: a new shape (the pair cache still points at the object, not the shape).
        body.shapeDescs[0] = now;
        auto shape = makeBulletShape(now);
        body.object->setCollisionShape(shape.get());
        body.shapes[0] = std::move(shape);
    }
    body.object->setWorldTransform(standalonePose(body));
    world_.updateSingleAabb(body.object.get());
    ++boundsVersion_;
    if (body.kind == BodyKind::Static) ++solidsVersion_;
}

bool PhysicsWorld::moverWithin(const btVector3& lo, const btVector3& hi, const btCollisionObject* except) const {
    const uint64_t at[3] = {world_.boundsPasses, boundsVersion_, solidsVersion_};
    if (!std::equal(at, at + 3, moverBoxesAt_)) {
        std::copy(at, at + 3, moverBoxesAt_);
        moverBoxes_.clear();
        for (const PhysicsBody* body : movers_) {
            const btCollisionObject* o = body->object.get();
            // The tree's leaf, not the object's exact bounds: a ray test visits what the leaf
            // (widened for motion) touches, and the leaf may lag behind a body just integrated.
            const auto* proxy = o ? static_cast<const btDbvtProxy*>(o->getBroadphaseHandle()) : nullptr;
            if (!proxy || !proxy->leaf) continue;
            moverBoxes_.push_back({proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), o});
        }
    }
    for (const MoverBox& m : moverBoxes_) {
        if (m.lo.x() <= hi.x() && m.hi.x() >= lo.x() && m.lo.y() <= hi.y() && m.hi.y() >= lo.y() &&
            m.lo.z() <= hi.z() && m.hi.z() >= lo.z() && m.object != except)
            return true;
    }
    return false;
}

void PhysicsWorld::syncForQueries() {
    if (moved_.empty()) return;
    moved_.take(movedNow_);
    movedBodies_.clear();
    for (const Transform* t : movedNow_)
        for (auto* b = static_cast<PhysicsBody*>(moved_.tagOf(*t)); b; b = b->nextOnTransform) movedBodies_.push_back(b);
    // In the order of the body list, as a walk over every body would meet them: Bullet's pair
    // cache and with it the order of contacts depend on the order of the updates.
    std::sort(movedBodies_.begin(), movedBodies_.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->index < b->index; });
    regrouped_.clear();  // put under (or out from under) a body since the last look
    // Which body a collider rides on changes only with the hierarchy, the components or the
    // bodies in the world: while none of those changed, the last look's answer stands, and the
    // walk up the collider's parents (a look for a Rigidbody on each) is not made again.
    const uint64_t grouping = groupingCount();
    for (PhysicsBody* body : movedBodies_) {
        if (body->kind == BodyKind::Rigid) continue;
        const uint64_t v = body->tf->version();
        if (body->kind != BodyKind::Character && body->syncedVersion != v && body->groupedAt != grouping) {
            if (body->collider->attachedRigidbody() != body->rigidbody) {
                regrouped_.push_back(body->collider);
                continue;
            }
            body->groupedAt = grouping;
        }
        syncStandalone(*body, v);
    }
    // Re-placing makes and deletes bodies: the rigid ones are looked up again by their owners.
    movedDynamic_.clear();
    for (PhysicsBody* body : movedBodies_)
        if (body->kind == BodyKind::Rigid && !body->rigidbody->isKinematic()) movedDynamic_.push_back(body->rigidbody);
    for (Collider* c : regrouped_) colliderChanged(*c);
    for (Rigidbody* rb : movedDynamic_) {
        PhysicsBody* body = rb->body_;
        if (!body) continue;
        const Transform& t = *body->tf;
        if (t.version() == body->syncedVersion) continue;
        // A dynamic body moved by code: it is where its Transform says.
        btRigidBody& r = *body->rigid();
        const btTransform pose = bodyPose(*body->rigidbody);
        r.setWorldTransform(pose);
        r.setInterpolationWorldTransform(pose);
        body->motion->setWorldTransform(pose);
        r.activate(true);
        world_.updateSingleAabb(&r);
        ++boundsVersion_;
        body->syncedVersion = t.version();
    }
}

const std::vector<PhysicsBody*>& PhysicsWorld::rigidsInOrder() {
    if (rigidsStale_) {
        rigidsStale_ = false;
        rigids_.clear();
        for (auto& body : bodies_)
            if (body->kind == BodyKind::Rigid) rigids_.push_back(body.get());
    }
    return rigids_;
}

void PhysicsWorld::pushTransforms() {
    syncForQueries();
    for (PhysicsBody* body : rigidsInOrder()) {
        btRigidBody& r = *body->rigid();
        const Transform& t = body->rigidbody->transform();
        if (body->rigidbody->isKinematic()) {
            // Bullet reads a kinematic body's next pose from its motion state and derives the
            // velocity it pushes others with.
            if (t.version() != body->syncedVersion) {
                body->motion->setWorldTransform(bodyPose(*body->rigidbody));
                body->syncedVersion = t.version();
            }
            body->preStepVelocity = glm::vec3(0.f);
        } else {
            body->preStepVelocity = toGlm(r.getLinearVelocity());
        }
    }
}

void PhysicsWorld::pullTransforms() {
    for (PhysicsBody* body : rigidsInOrder()) {
        if (body->rigidbody->isKinematic()) continue;
        btRigidBody& r = *body->rigid();
        if (!r.isActive() && body->syncedVersion == body->rigidbody->transform().version()) continue;
        Transform& t = body->rigidbody->transform();
        const btTransform& x = r.getWorldTransform();
        const glm::quat rot = glm::normalize(toGlm(x.getRotation()));
        t.setRotation(rot);
        t.setPosition(toGlm(x.getOrigin()) - rot * body->rigidbody->centerOfMass());
        body->syncedVersion = t.version();
    }
}

void PhysicsWorld::rebuildStillTree() {
    // Bullet moves a leaf that stayed put for a couple of steps into its tree of still
    // objects (the city's colliders, parked bodies, walkers standing) and then improves that
    // tree a little at each step, one leaf re-inserted at a time. Built that way, its boxes
    // overlap widely and every ray or moved leaf visits many of them. A tree split top-down
    // along the longest axis costs a pass over its leaves and is built only when leaves came
    // in since the last build (Bullet's count of the leaves it still meant to improve). Bullet's
    // own build pairs the small groups at its foot in a time that grows with the cube of their
    // size; rebuildTopDown builds the same tree in the square of it.
    if (broadphase_.m_fixedleft <= 0) return;
    rebuildTopDown(broadphase_.m_sets[1]);
    broadphase_.m_fixedleft = 0;
    ++stillTreeBuilds_;
}

void PhysicsWorld::moveCharacter(CharacterController& cc) {
    PhysicsBody* body = cc.body_;
    if (!body || body->kind != BodyKind::Character) return;
    body->syncedVersion = 0;
    syncStandalone(*body);
}

void PhysicsWorld::step(float dt) {
    pushTransforms();
    world_.stepSimulation(dt, 0, dt);
    rebuildStillTree();
    pullTransforms();
    ++stepCount_;
    std::vector<Event> events;
    collectContacts(events);
    for (const Event& e : events) deliver(e);
}

}  // namespace cf::detail
