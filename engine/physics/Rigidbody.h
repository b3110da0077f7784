#pragma once
// A body moved by the physics simulation. Its colliders are those on its own object and on
// the objects below it that have no Rigidbody of their own. A dynamic body writes its pose
// into the Transform after every physics step; a kinematic one follows its Transform.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace cf {

template <class T>
class Reflector;
namespace detail {
struct PhysicsBody;
class PhysicsWorld;
}  // namespace detail

enum class ForceMode : uint8_t {
    Force,           // continuous, uses the mass: acts over the next physics step
    Acceleration,    // continuous, ignores the mass
    Impulse,         // instant, uses the mass
    VelocityChange,  // instant, ignores the mass
};

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);  // must be above zero; anything else is refused with an error line
    bool isKinematic() const { return isKinematic_; }
    // Switching to kinematic stops the body where it is; switching back lets it fall from
    // rest.
    void setIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    int constraints() const { return constraints_; }
    void setConstraints(int bits);

    // Where the body balances, in the object's own (unscaled) space; the origin unless set.
    // A low centre of mass keeps a car on its wheels.
    glm::vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(glm::vec3 local);

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(glm::vec3 w);

    glm::vec3 position() const;  // of the body (the Transform's position between steps)
    glm::quat rotation() const;
    // Kinematic bodies: where to be at the next step (a dynamic body is teleported).
    void movePosition(glm::vec3 p);
    void moveRotation(glm::quat q);

    // Ignored while kinematic or while the body is not in the world (inactive object).
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center` once: full force at the centre falling to none at
    // `radius` (measured to the body's nearest point); `upwardsModifier` lifts the push as if
    // the explosion were that much lower.
    void addExplosionForce(float force, glm::vec3 center, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    // True while the body is simulated (its object is active).
    bool inWorld() const { return body_ != nullptr; }
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<Rigidbody>& r);

private:
    friend class detail::PhysicsWorld;
    void changed();  // re-applies the settings to the simulated body

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = FreezeNone;
    glm::vec3 centerOfMass_{0.f};
    // Velocities set while the body is not simulated; applied when it joins the world.
    glm::vec3 pendingVelocity_{0.f};
    glm::vec3 pendingAngularVelocity_{0.f};

    detail::PhysicsBody* body_ = nullptr;
    bool registered_ = false;
};

}  // namespace cf
