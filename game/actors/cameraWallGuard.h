#pragma once
// Keeps a camera that hangs under a parent object from passing behind walls: it eases towards
// the farthest clear point behind the parent along its own view direction. It eases out, but
// comes in at once: easing in would leave it inside the wall for a few frames.
//
// With a `minDistance`, a wall that would pull it in closer than that lifts it instead: it
// tilts up about its parent (by up to `maxLift` degrees over the pitch it was given) until the
// view reaches that far, and looks down at the parent from there; it settles back once clear.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/actors/followMath.h"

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
    float minDistance = 0.f;  // metres; 0: a wall only pulls it in
    float maxLift = 40.f;     // degrees
    float liftSmooth = 0.3f;  // seconds the lift eases back down over

    float lift() const { return lift_; }

    void start() override;
    void lateUpdate() override;

    static void reflect(Reflector<cameraWallGuard>& r);

private:
    float liftToSeeOver();
    glm::vec3 backAt(float lift) const;

    Ref<Transform> target;
    glm::quat baseLocal_{1.f, 0.f, 0.f, 0.f};  // the local turn it was given, before any lift
    float lift_ = 0.f;
    float liftVelocity_ = 0.f;
    follow::Sight seen_;  // what the lift probe saw along the lift it chose
};

}  // namespace cf
