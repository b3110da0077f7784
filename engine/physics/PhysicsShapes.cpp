/*
 * Turns a ColliderShape into the Bullet shape and world pose that PhysicsWorld gives its collision
 * objects. The caller owns the returned shape and must keep it as long as an object uses it,
 * because Bullet holds a plain pointer. colliderPose serves colliders with an object of their own;
 * parts of a rigid compound get their local pose in rebuildRigid.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf::detail {

namespace {
// Bullet keeps a small margin around convex shapes; sizes below it would turn inside out.
constexpr float kMinExtent = 0.001f;
}  // namespace

std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        case ColliderShape::Kind::Capsule: {
            // With radius 0.5, a height of 2 leaves a straight part of 1; a height of 0.8 leaves
            // 0, which gives a sphere of radius 0.5.
            const float r = std::max(s.radius, kMinExtent);
            // Bullet's height is the straight part between the caps.
            const float straight = std::max(s.height - 2.f * r, 0.f);
            switch (s.axis) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
                case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
                // Axis 0 is X and 2 is Z; any other value means Y.
                default: return std::make_unique<btCapsuleShape>(r, straight);
            }
        }
        case ColliderShape::Kind::Cylinder: {
            const btVector3 half(std::max(s.halfExtents.x, kMinExtent), std::max(s.halfExtents.y, kMinExtent),
                                 std::max(s.halfExtents.z, kMinExtent));
            switch (s.axis) {
                case 0: return std::make_unique<btCylinderShapeX>(half);
                case 2: return std::make_unique<btCylinderShapeZ>(half);
                default: return std::make_unique<btCylinderShape>(half);
            }
        }
        case ColliderShape::Kind::Box:
        default: {
            const btVector3 half(std::max(std::abs(s.halfExtents.x), kMinExtent),
                                 std::max(std::abs(s.halfExtents.y), kMinExtent),
                                 std::max(std::abs(s.halfExtents.z), kMinExtent));
            // A smallest half extent of 0.02 gives a margin of 0.01; one of 0.5 gives 0.04.
            auto box = std::make_unique<btBoxShape>(half);
            // The default margin (4 cm) would round off small boxes; Bullet keeps it inside.
            box->setMargin(std::min(0.04f, static_cast<float>(half.minAxis()) * 0.5f));
            return box;
        }
    }
}

// The centre offset turns with the object: at (5,0,0), turned 90 degrees about Y, a centre of
// (1,0,0) lands at (5,0,-1).
btTransform colliderPose(const Collider& c, const ColliderShape& s) {
    const Transform& t = c.transform();
    const glm::quat rot = t.rotation();
    return btTransform(toBt(rot), toBt(t.position() + rot * s.center));
}

}  // namespace cf::detail
