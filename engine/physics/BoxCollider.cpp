/*
 * Combines the box's size and centre with the object's scale into a collider shape.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/Reflector.h"

namespace cf {

void BoxCollider::setSize(glm::vec3 s) {
    size_ = s;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    const glm::vec3 scale = transform().lossyScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_ * scale;
    // A mirrored object has negative scale, but extents must stay positive: size 2 at scale -3
    // gives 3.
    s.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

void BoxCollider::reflect(Reflector<BoxCollider>& r) { r.base<Collider>().field("size", &BoxCollider::size_); }

}  // namespace cf
