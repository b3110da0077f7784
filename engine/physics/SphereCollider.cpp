/*
 * Derives a sphere shape from the radius, center and object scale, and exposes the radius as a
 * scene field.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflector.h"

namespace cf {

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    const glm::vec3 scale = transform().lossyScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_ * scale;
    // Radius 0.5 at scale (1, -3, 2) gives 0.5 × 3 = 1.5; the abs calls keep mirrored axes from
    // shrinking it.
    s.radius = std::abs(radius_) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return s;
}

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    r.base<Collider>().field("radius", &SphereCollider::radius_);
}

}  // namespace cf
