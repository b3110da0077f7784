#pragma once
// A general chase camera: eases its yaw and height towards the target's, keeps `distance`
// behind it (less when a wall on `lineOfSightMask` is in the way) and looks at it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class SmoothFollow : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 10.f;
    float height = 5.f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    int lineOfSightMask = 0;
    // How far the camera keeps from what blocks its view (its near plane must not cut into it).
    float clearance = 0.4f;

    void lateUpdate() override;
    void SetTarget(Ref<Transform> tar) { target = tar; }

    static void reflect(Reflector<SmoothFollow>& r);
};

}  // namespace cf
