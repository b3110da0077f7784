#pragma once
// Keeps a camera that hangs under a parent object from passing behind walls: it eases towards
// the farthest clear point behind the parent along its own view direction.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class wallDetcZ : public Behaviour {
public:
    glm::vec3 pivot{0.f, 0.f, -2.f};
    float distance = 5.f;
    int lineOfSightMask = 0;
    float smooth = 10.f;

    void start() override;
    void lateUpdate() override;

    static void reflect(Reflector<wallDetcZ>& r);

private:
    Ref<Transform> target;
};

}  // namespace cf
