#pragma once
// The driving camera: a chase view behind the driven vehicle that pulls in when a wall is in
// the way, and fixed views (child 1 of the vehicle holds their points) that the player steps
// through. Runs late in the frame, after the vehicle has moved.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class VehicleCamera : public Behaviour {
public:
    static constexpr float kViewMoveSpeed = 5.2f;  // units per second towards a fixed view
    static constexpr float kDefaultRotationSmooth = 1.4f;
    static constexpr float kSlowViewRotationSmooth = 3.f;

    Ref<Transform> target;
    float smooth = 0.3f;
    float rotationSmooth = kDefaultRotationSmooth;
    float distance = 5.f;
    float height = 1.f;
    float Angle = 20.f;
    float yRotation = 0.f;
    std::vector<Ref<Transform>> cameraSwitchView;
    int lineOfSightMask = 0;
    // How far the camera keeps from what blocks its view (its near plane must not cut into it).
    float clearance = 0.4f;

    void awake() override;
    void onEnable() override;
    void start() override;
    void lateUpdate() override;

    // Straight behind the target, without easing: for a camera that has just been switched on or
    // given a new vehicle, which would otherwise draw its first frame from where it was left.
    void snapBehind();

    void CameraSwitch();
    void CameraSwitch(int swi);

    int currentView() const { return Switch; }

    static void reflect(Reflector<VehicleCamera>& r);

private:
    void advanceView();
    void updateRotationSmooth();
    bool followFixedView();
    void followChase();
    void placeBehind(float yaw);

    float yVelocity = 0.f;
    float xVelocity = 0.f;
    int Switch = 0;
    int lvlNo = 0;
    int vehicleNo = 0;
};

}  // namespace cf
