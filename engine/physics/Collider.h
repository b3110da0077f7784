#pragma once
// Base of every collider: the trigger flag and the shape's centre. Tag and layer are those of
// the collider's GameObject. A collider on an object with a Rigidbody, or below one, moves
// with that body; a collider without one is static and follows its Transform.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace cf {

class Rigidbody;
template <class T>
class Reflector;
namespace detail {
struct PhysicsBody;
class PhysicsWorld;
}  // namespace detail

// A collision shape in the collider's own (unscaled) space, with the object's scale applied.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Cylinder };
    Kind kind = Kind::Box;
    glm::vec3 center{0.f};
    glm::vec3 halfExtents{0.5f};  // Box, Cylinder (along `axis` the half height)
    float radius = 0.5f;          // Sphere, Capsule
    float height = 2.f;           // Capsule: end to end, caps included
    int axis = 1;                 // Capsule, Cylinder: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);

    // The nearest live Rigidbody on this object or above it.
    Rigidbody* attachedRigidbody() const;
    // The shape as it is in the world right now (scale of the Transform applied).
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<Collider>& r);

protected:
    // Subclasses call this when a size field changes at run time.
    void shapeChanged();
    // Where the world keeps this collider; null while it is not in the world.
    detail::PhysicsBody* physicsBody() const { return body_; }

    bool isTrigger_ = false;
    glm::vec3 center_{0.f};

private:
    friend class detail::PhysicsWorld;
    detail::PhysicsBody* body_ = nullptr;  // where the world keeps this collider
    int part_ = -1;                        // child index inside a body's compound shape
    bool registered_ = false;
};

}  // namespace cf
