/*
 * A box collider that stores its size unscaled; shape() applies the object's scale on request.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace cf {

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s);
    ColliderShape shape() const override;
    static void reflect(Reflector<BoxCollider>& r);

private:
    glm::vec3 size_{1.f};
};

}  // namespace cf
