#pragma once
// The driving camera: a chase view behind the driven vehicle that pulls in when a wall is in
// the way, and fixed views (child 1 of the vehicle holds their points) that the player steps
// through. Runs late in the frame, after the vehicle has moved.
//
// In a turn the chase view leads the heading by what the vehicle turns in `lookAhead` seconds
// (and leans towards where it is really going when it slides), so it shows the road into the
// corner instead of the vehicle's flank; `maxLag` caps how far it may trail the heading. With a
// `minDistance`, a wall behind that would pull the view in closer than that lifts it instead:
// it climbs (up to `maxPitch`) until it sees over, and looks down at the vehicle from there.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/actors/followMath.h"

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
    float lookAhead = 0.f;     // seconds of turning the view leads by; 0: none
    float slideShare = 0.f;    // 0..1 of the way from the heading to the way it moves
    float maxLag = 0.f;        // degrees the view may trail the heading; 0: no cap
    float minDistance = 0.f;   // metres; a wall closer than this lifts the view; 0: it pulls in
    float maxPitch = 65.f;     // degrees: the highest the view lifts to
    float pitchSmooth = 0.25f; // seconds the lift eases over (coming down; it climbs at once)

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
    void placeBehind(float yaw, float pitch);
    float wantedYaw();
    float pitchToSeeOver(float yaw);
    glm::vec3 backAt(float pitch, float yaw) const;
    void notePose();

    float yVelocity = 0.f;
    float xVelocity = 0.f;
    float pitch_ = 0.f;
    float pitchVelocity_ = 0.f;
    follow::Sight seen_;          // what the pitch probe saw along the pitch it chose
    bool posed_ = false;          // whether the vehicle's last pose below is known
    glm::vec3 lastAt_{0.f};
    float lastYaw_ = 0.f;
    float yawRate_ = 0.f;         // degrees per second, eased
    glm::vec3 velocity_{0.f};     // metres per second, eased
    int Switch = 0;
    int lvlNo = 0;
    int vehicleNo = 0;
};

}  // namespace cf
