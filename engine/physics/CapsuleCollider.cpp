/*
 * Builds a capsule shape from a radius, a height and an axis. The setters store unscaled values
 * and announce the change; shape() applies the object's scale and corrects sizes that form no
 * capsule.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CoreLog.h"
#include "engine/core/Reflector.h"

namespace cf {

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        detail::logError("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(axis));
        return;
    }
    direction_ = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    const glm::vec3 scale = glm::abs(transform().lossyScale());
    // reflect() exposes the field without setDirection's check, so it is clamped before indexing
    // `scale`.
    const int axis = std::clamp(direction_, 0, 2);
    float across = 0.f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    // Uses the signed scale, so mirroring moves the centre to the other side.
    s.center = center_ * transform().lossyScale();
    s.axis = axis;
    s.radius = std::abs(radius_) * across;
    // With radius 0.5, height 2, axis y and scale (1, 3, 2), the radius is 1 and the height 6. A
    // height below twice the radius is raised to it, leaving a sphere.
    s.height = std::max(std::abs(height_) * scale[axis], 2.f * s.radius);
    return s;
}

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.base<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

}  // namespace cf
