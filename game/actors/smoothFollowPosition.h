#pragma once
// The on-foot camera rig: moves with the walker and eases its height; it never turns.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class smoothFollowPosition : public Behaviour {
public:
    Ref<Transform> target;
    float height = 5.f;
    float heightDamping = 0.f;

    void lateUpdate() override;

    static void reflect(Reflector<smoothFollowPosition>& r);

private:
    float distance = 0.f;
};

}  // namespace cf
