/*
 * Works out a collider's shape from its primitive type and the Transform's scale each time it is
 * asked, so no size is stored that could go stale.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"

namespace cf {

namespace {
// The plane is a thin slab below its surface, so that things resting on it sit at y = 0.
constexpr float kPlaneHalfThickness = 0.05f;
}

void MeshCollider::setPrimitive(PrimitiveType p) {
    primitive_ = p;
    shapeChanged();
}

ColliderShape MeshCollider::shape() const {
    const glm::vec3 signedScale = transform().lossyScale();
    const glm::vec3 scale = glm::abs(signedScale);
    const float largest = std::max({scale.x, scale.y, scale.z});
    ColliderShape s;
    // The centre keeps the scale's sign while the sizes drop it: centre x = 1 at scale -2 lands at
    // -2.
    s.center = center_ * signedScale;
    switch (primitive_) {
        case PrimitiveType::Sphere:
            s.kind = ColliderShape::Kind::Sphere;
            // A sphere cannot stretch, so the largest axis decides: scale {1, 3, 2} gives radius
            // 1.5.
            s.radius = 0.5f * largest;
            break;
        case PrimitiveType::Capsule:
            s.kind = ColliderShape::Kind::Capsule;
            s.radius = 0.5f * std::max(scale.x, scale.z);
            // The height includes the caps and so cannot be less than the diameter: scale {4, 1,
            // 1} gives radius 2 and height 4, not 2.
            s.height = std::max(2.f * scale.y, 2.f * s.radius);
            break;
        case PrimitiveType::Cylinder:
            s.kind = ColliderShape::Kind::Cylinder;
            s.halfExtents = glm::vec3(0.5f * scale.x, scale.y, 0.5f * scale.z);
            break;
        case PrimitiveType::Plane:
            s.kind = ColliderShape::Kind::Box;
            // The thickness ignores scale.y.
            s.halfExtents = glm::vec3(5.f * scale.x, kPlaneHalfThickness, 5.f * scale.z);
            s.center.y -= kPlaneHalfThickness;
            break;
        case PrimitiveType::Cube:
        default:
            s.kind = ColliderShape::Kind::Box;
            s.halfExtents = 0.5f * scale;
            break;
    }
    return s;
}

void MeshCollider::reflect(Reflector<MeshCollider>& r) {
    r.base<Collider>().field("primitive", &MeshCollider::primitive_);
}

}  // namespace cf
