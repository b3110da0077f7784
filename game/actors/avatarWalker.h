#pragma once
// The on-foot avatar's legs: the joystick turns the walker relative to the camera's heading and
// walks it along its own forward direction with the character controller, feeding the walk
// animation's "Speed". The mission controller enables it for the active walker and calls
// stopPlayer on the others.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Animator;
class Camera;
class CharacterController;

class avatarWalker final : public Behaviour {
public:
    // "Speed" never goes above this: any input amount from 0.4 up is a full walk.
    static constexpr float kMaxAnimSpeed = 0.2f;
    static constexpr float kTurnFactor = 0.2f;  // per frame, not time-scaled
    static constexpr float kRunFactor = 4.f;    // Left Shift on a keyboard

    Ref<Animator> animator_;
    Ref<CharacterController> controller_;
    bool useMainCamera = true;
    Ref<Camera> ExternalCamera;
    float inputMove = 0.f;    // "Vertical"
    float inputRotate = 0.f;  // "Horizontal"
    float smoothMove = 100.f;  // percent: 100 is one unit per second per unit of input
    bool simpMoveBool = true;
    bool moveBool = true;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

    void stopPlayer();

    Camera* orientationCamera() const;
    glm::vec3 motion() const { return vec; }

    static void reflect(Reflector<avatarWalker>& r);

private:
    void applyMoves();
    void turn();

    Ref<Camera> mainCamChar;
    glm::vec3 vec{0.f};
};

}  // namespace cf
