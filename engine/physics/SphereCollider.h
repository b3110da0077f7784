#pragma once
#include "engine/physics/Collider.h"

namespace cf {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    ColliderShape shape() const override;  // scaled by the largest axis of the object's scale
    static void reflect(Reflector<SphereCollider>& r);

private:
    float radius_ = 0.5f;
};

}  // namespace cf
