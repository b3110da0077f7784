#pragma once
// Inside of the physics system: the Bullet world and the records that tie its collision
// objects to components. Only engine packages built on the physics system include this;
// game code goes through Rigidbody, the colliders and Physics.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MovedTransforms.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

namespace cf {
class CharacterController;
class Rigidbody;
class GameObject;
class Transform;
}  // namespace cf

namespace cf::detail {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

enum class BodyKind : uint8_t {
    Static,     // a collider without a body: never moves unless its Transform does
    Trigger,    // a trigger collider, alone or riding on a body
    Rigid,      // a Rigidbody with its solid colliders as one compound shape
    Character,  // a CharacterController's capsule
};

struct PhysicsBody {
    BodyKind kind = BodyKind::Static;
    Collider* collider = nullptr;    // every kind but Rigid
    Rigidbody* rigidbody = nullptr;  // Rigid: the owner; Static/Trigger: the body it rides on
    std::vector<Collider*> parts;    // Rigid: compound children in child order
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // one, or one per part
    std::vector<ColliderShape> shapeDescs;                  // what `shapes` were built from
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Rigid
    size_t index = 0;                           // in PhysicsWorld::bodies()
    uint64_t syncedVersion = 0;                 // Transform version last read or written
    uint64_t groupedAt = ~0ull;                 // groupingCount() when it last still rode on `rigidbody`
    const Transform* tf = nullptr;              // the collider's (or the Rigidbody's) own, for the per-query checks
    PhysicsBody* nextOnTransform = nullptr;     // the next body mirroring the same Transform
    glm::vec3 preStepVelocity{0.f};

    // The collider a contact or hit on child `part` belongs to.
    Collider* colliderAt(int part) const;
    bool hasBody() const { return kind == BodyKind::Rigid || kind == BodyKind::Character || rigidbody; }
    btRigidBody* rigid() const { return kind == BodyKind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    Transform& transform() const;
    int layer() const;
};

// Bullet refreshes the bounds of every object at every step. A collider without a rigid body
// moves only when its Transform does, and PhysicsWorld refreshes its bounds right then (before
// each step and each query), so the step refreshes only what the simulation itself moves.
//
// The step's passes over every object (bounds, kinematic poses) visit lists of just the objects
// they act on, kept in the world's order and made again whenever an object comes or goes: a
// city is mostly still colliders, which those passes would only skip.
class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
    // Every object but the still colliders and triggers our records keep (those only code
    // moves), in the world's order.
    const btAlignedObjectArray<btCollisionObject*>& movable() {
        refreshLists();
        return bounded_;
    }
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    uint64_t boundsPasses = 0;  // counts the step's passes over the bounds
    uint64_t listBuilds = 0;    // how often the lists below were made again

private:
    void refreshLists();
    bool listsStale_ = true;
    btAlignedObjectArray<btCollisionObject*> bounded_;  // objects whose bounds the step refreshes
    btAlignedObjectArray<btRigidBody*> bodies_;         // every rigid body, for the kinematic ones
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& bullet() { return world_; }
    // The simulated body of a Rigidbody; null while it is not in the world.
    static btRigidBody* bulletBody(const Rigidbody& rb);
    // The record of one of our collision objects; null for objects added by someone else.
    static PhysicsBody* bodyOf(const btCollisionObject* o);
    const std::vector<std::unique_ptr<PhysicsBody>>& bodies() const { return bodies_; }

    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool endContacts);
    void colliderChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void rigidbodyChanged(Rigidbody& rb);

    // One simulation step with everything around it: Transforms in, step, Transforms out,
    // contact callbacks.
    void step(float dt);
    // Brings colliders that were moved by code up to date before a query.
    void syncForQueries();
    // Places a character's capsule where its controller just moved it.
    void moveCharacter(CharacterController& cc);

    glm::vec3 gravity() const { return toGlm(world_.getGravity()); }
    void setGravity(glm::vec3 g);
    void ignoreLayers(int a, int b, bool ignore);
    bool layersIgnored(int a, int b) const { return (ignored_[a & 31] >> (b & 31)) & 1u; }
    bool mayTouch(const PhysicsBody& a, const PhysicsBody& b) const;
    uint64_t stepCount() const { return stepCount_; }
    // How often the broadphase's tree of still objects was rebuilt whole (after leaves came in).
    uint64_t stillTreeBuilds() const { return stillTreeBuilds_; }

    // Counts every change a query could see among the solid objects that only code moves
    // (static colliders placed, moved or removed, anything added or removed). Bodies the
    // simulation or their controllers move are the movers below.
    uint64_t solidsVersion() const { return solidsVersion_; }
    // Whether the broadphase bounds of a rigid body or character other than `except` reach
    // into the box lo..hi: a ray inside the box can meet nothing else that moves.
    bool moverWithin(const btVector3& lo, const btVector3& hi, const btCollisionObject* except) const;
    // Counts every change that could put a collider under another body: an object put under
    // another, a component added or removed anywhere, a Rigidbody entering or leaving a world.
    static uint64_t groupingCount() {
        return Transform::parentChangeCount() + GameObject::componentChangeCount() + rigidbodyChanges_;
    }

private:
    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        uint64_t seen = 0;  // step in which the pair last touched
        int event = -1;     // its entry in this step's events
        bool fresh = true;  // began in this step
    };
    enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        Event(EventKind k, Ref<Collider> first, Ref<Collider> second, PairKey pk)
            : kind(k), a(std::move(first)), b(std::move(second)), key(pk) {}
        EventKind kind;
        Ref<Collider> a, b;
        PairKey key;
        glm::vec3 velocityA{0.f}, velocityB{0.f};
        std::vector<ContactPoint> contacts;  // normals point towards a
    };

    PhysicsBody& newBody(BodyKind kind, const Transform& tf);
    void deleteBody(PhysicsBody& body);
    void place(Collider& c);
    void unplace(Collider& c);
    void makeStandalone(Collider& c, BodyKind kind, Rigidbody* rideOn);
    void rebuildRigid(PhysicsBody& body, bool keepVelocity);
    void configureRigid(PhysicsBody& body);
    void syncStandalone(PhysicsBody& body);
    void syncStandalone(PhysicsBody& body, uint64_t version);  // with the version already read
    btTransform standalonePose(const PhysicsBody& body) const;
    void pushTransforms();
    void pullTransforms();
    void collectContacts(std::vector<Event>& events);
    void deliver(const Event& e);
    void endPairsOf(const Collider& c);
    void rebuildStillTree();

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    BulletWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::unordered_map<PairKey, Pair, PairHash> pairs_;
    uint32_t ignored_[32] = {};
    uint64_t stepCount_ = 0;
    uint64_t stillTreeBuilds_ = 0;
    uint64_t solidsVersion_ = 0;
    static inline uint64_t rigidbodyChanges_ = 0;
    std::vector<const PhysicsBody*> movers_;  // the Rigid and Character bodies
    // The Rigid bodies in the order of the body list (a body under another is placed after
    // it, as a walk over every body meets them), made again when bodies come or go.
    const std::vector<PhysicsBody*>& rigidsInOrder();
    std::vector<PhysicsBody*> rigids_;
    bool rigidsStale_ = true;
    // The movers' broadphase leaves, read once for the many rays of a step: valid while no
    // bounds were updated since (boundsVersion_ counts our updates, boundsPasses the step's).
    struct MoverBox {
        btVector3 lo, hi;
        const btCollisionObject* object;
    };
    mutable std::vector<MoverBox> moverBoxes_;
    mutable uint64_t moverBoxesAt_[3] = {~0ull, ~0ull, ~0ull};
    uint64_t boundsVersion_ = 0;
    // The bodies' transforms report their moves here, so a look for queries visits the bodies
    // of what moved since the last look rather than every body (queries come many to a frame).
    MovedTransforms moved_;
    // The bodies of one Transform are a list, its head the transform's tag in moved_.
    std::vector<const Transform*> movedNow_;     // reused by each look
    std::vector<PhysicsBody*> movedBodies_;
    std::vector<Collider*> regrouped_;
    std::vector<Rigidbody*> movedDynamic_;
};

// Builds the Bullet shape for a collider shape.
std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderShape& s);
// The collider's world pose (its Transform's, shifted by the scaled centre).
btTransform colliderPose(const Collider& c, const ColliderShape& s);

}  // namespace cf::detail
