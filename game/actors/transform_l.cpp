/*
 * Keeps its object facing the current player's head: start finds the head bone once through the
 * game controller, and update turns towards it each frame. Without a controller, player, Animator
 * or head bone the object is left as it is.
 */
#include "game/actors/transform_l.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "game/play/gameController.h"

namespace cf {

void transform_l::start() {
    if (!gameController::instance || !gameController::instance->currentPlayer) return;
    GameObject& player = *gameController::instance->currentPlayer;
    target_ = &player.transform();
    if (auto* animator = player.getComponentInChildren<Animator>()) head = animator->getBoneTransform(HumanBodyBones::Head);
}

void transform_l::update() {
    if (head) transform().lookAt(head->position());
}

void transform_l::reflect(Reflector<transform_l>& r) { r.field("target_", &transform_l::target_); }

}  // namespace cf
