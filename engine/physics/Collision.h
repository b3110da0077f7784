#pragma once
// What a component learns about a collision that just began.
#include <vector>

#include <glm/vec3.hpp>

namespace cf {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.f};
    // Points away from the other collider: the way this side is pushed.
    glm::vec3 normal{0.f, 1.f, 0.f};
    float separation = 0.f;  // negative while the two overlap
};

class Collision {
public:
    Collider* collider = nullptr;    // the other side's collider
    Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to, if any
    // This side's velocity minus the other side's, just before they touched.
    glm::vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;  // of the other collider
    Transform& transform() const;
};

}  // namespace cf
