#pragma once
// Keeps a camera that hangs under a parent object from passing behind walls: it eases towards
// the farthest clear point behind the parent along its own view direction. It eases out, but
// comes in at once: easing in would leave it inside the wall for a few frames.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class cameraWallGuard : public Behaviour {
public:
    glm::vec3 pivot{0.f, 0.f, -2.f};
    float distance = 5.f;
    int lineOfSightMask = 0;
    // How far the camera keeps from what blocks its view (its near plane must not cut into it).
    float clearance = 0.4f;
    float smooth = 10.f;

    void start() override;
    void lateUpdate() override;

    static void reflect(Reflector<cameraWallGuard>& r);

private:
    Ref<Transform> target;
};

}  // namespace cf
