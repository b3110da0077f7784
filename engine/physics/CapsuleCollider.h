/*
 * A capsule collider along one of the object's axes, storing unscaled dimensions that shape()
 * turns into scaled ones.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace cf {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float h);
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void setDirection(int axis);
    ColliderShape shape() const override;
    static void reflect(Reflector<CapsuleCollider>& r);

private:
    // By default the capsule stands upright, with a straight part of 2 - 2 * 0.5 = 1 between its
    // caps.
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace cf
