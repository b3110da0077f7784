#include "game/actors/avatarWalker.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/motion/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace cf {

void avatarWalker::awake() {
    animator_ = gameObject().getComponent<Animator>();
    controller_ = gameObject().getComponent<CharacterController>();
}

void avatarWalker::start() {
    if (ExternalCamera) mainCamChar = ExternalCamera;
    if (useMainCamera)
        if (Camera* main = Camera::main()) mainCamChar = main;
}

Camera* avatarWalker::orientationCamera() const { return mainCamChar.get(); }

void avatarWalker::fixedUpdate() {
    inputRotate = Input::getAxis("Horizontal");
    inputMove = Input::getAxis("Vertical");
}

void avatarWalker::update() {
    const float amount = std::abs(inputMove) + std::abs(inputRotate);
    vec = transform().forward() * amount * Time::deltaTime() * (smoothMove / 100.f);
    if (Input::getKey(KeyCode::LeftShift)) vec *= kRunFactor;
    applyMoves();
    if (animator_) animator_->setFloat("Speed", std::clamp(std::abs(amount * 0.5f), 0.f, kMaxAnimSpeed));

    if (inputMove == 0.f && inputRotate == 0.f) {
        simpMoveBool = false;
        return;
    }
    simpMoveBool = true;
    turn();
}

// The gravity-aware move reads the vector as a speed per second, the plain one as a
// displacement; with both switches on, both run.
void avatarWalker::applyMoves() {
    if (!controller_) return;
    if (simpMoveBool) controller_->simpleMove(vec);
    if (moveBool) controller_->move(vec);
}

void avatarWalker::turn() {
    float yaw = 0.f;
    // The world heading: the on-foot camera hangs under a rig that may turn with the level.
    if (mainCamChar) yaw = mainCamChar->transform().eulerAngles().y;
    float sign = 1.f;
    if (inputMove < 0.f) {
        yaw += 180.f;
        sign = -1.f;
    }
    if (inputRotate != 0.f) yaw += 90.f * inputRotate * sign;
    const glm::quat wanted = math::fromEuler({0.f, yaw, 0.f});
    transform().setRotation(glm::slerp(transform().rotation(), wanted, kTurnFactor));
}

void avatarWalker::stopPlayer() {
    setEnabled(false);
    vec = glm::vec3(0.f);
    // A walker that is already put away (its object hidden) stands still; the engine refuses
    // to move a controller that is not in the world, so only a walker in play gets the moves.
    if (gameObject().activeInHierarchy()) applyMoves();
    if (animator_) animator_->setFloat("Speed", 0.f);
}

void avatarWalker::reflect(Reflector<avatarWalker>& r) {
    r.field("animator_", &avatarWalker::animator_)
        .field("controller_", &avatarWalker::controller_)
        .field("useMainCamera", &avatarWalker::useMainCamera)
        .field("ExternalCamera", &avatarWalker::ExternalCamera)
        .field("inputMove", &avatarWalker::inputMove)
        .field("inputRotate", &avatarWalker::inputRotate)
        .field("smoothMove", &avatarWalker::smoothMove)
        .field("simpMoveBool", &avatarWalker::simpMoveBool)
        .field("moveBool", &avatarWalker::moveBool)
        .method("stopPlayer", &avatarWalker::stopPlayer);
}

}  // namespace cf
