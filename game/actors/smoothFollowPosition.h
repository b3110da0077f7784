#pragma once
// The on-foot camera rig: moves with the walker and eases its height. By default it does not
// turn; a level's script may give it the way to look for a leg (`lookTowards`, `faceNow`), and
// a scene may have it swing round behind the walker's heading instead (`turnBehind`).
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
    bool turnBehind = false;
    float turnTime = 0.45f;  // seconds the swing round takes, about

    void lateUpdate() override;

    // Eases round to look along `yaw` (degrees about the up axis).
    void lookTowards(float yaw);
    // Looks along `yaw` at once (a leg's start, when the walker is put somewhere new).
    void faceNow(float yaw);
    bool turns() const { return turnBehind || hasYaw; }
    float wantedYaw() const { return yaw; }

    static void reflect(Reflector<smoothFollowPosition>& r);

private:
    void turn();

    float distance = 0.f;
    bool hasYaw = false;
    float yaw = 0.f;
    float yawVelocity = 0.f;
};

}  // namespace cf
