#pragma once
// A collider with the shape of one of the engine's primitive meshes, at their standard sizes:
// a unit cube, a sphere of diameter 1, a capsule and a cylinder 2 high with radius 0.5 along
// y, and a 10 x 10 plane through the origin facing +y.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace cf {

enum class PrimitiveType : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane };

class MeshCollider : public Collider {
public:
    PrimitiveType primitive() const { return primitive_; }
    void setPrimitive(PrimitiveType p);
    ColliderShape shape() const override;
    static void reflect(Reflector<MeshCollider>& r);

private:
    PrimitiveType primitive_ = PrimitiveType::Cube;
};

}  // namespace cf
