#pragma once
// A kinematic upright capsule moved by code: `move` slides it along what it hits and climbs
// steps up to `stepOffset`; `simpleMove` walks at a speed per second with gravity. Other
// colliders see it as a collider (triggers report it; dynamic bodies bounce off it). The
// capsule ignores the object's rotation and scale.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace cf {

enum CollisionFlags : int { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float s) { stepOffset_ = s < 0.f ? 0.f : s; }
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }

    // Moves by `displacement` (world units), stopping at and sliding along colliders.
    // Returns the CollisionFlags of this move.
    int move(glm::vec3 displacement);
    // Walks at `speed` units per second (its y is ignored) for this frame's time, falling
    // under gravity while not grounded. Returns isGrounded().
    bool simpleMove(glm::vec3 speed);

    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    int collisionFlags() const { return flags_; }
    glm::vec3 velocity() const { return velocity_; }  // of the last move

    ColliderShape shape() const override;
    static void reflect(Reflector<CharacterController>& r);

private:
    glm::vec3 capsuleCenter() const;

    float radius_ = 0.5f;
    float height_ = 2.f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.f;
    float fallSpeed_ = 0.f;  // simpleMove's vertical speed, negative while falling
    int flags_ = CollidedNone;
    glm::vec3 velocity_{0.f};
};

}  // namespace cf
