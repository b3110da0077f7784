/*
 * Finds the current player's head bone once at start and turns its own object towards that bone on
 * every update. Without a player or an animator at start there is no bone, and the object keeps
 * its rotation.
 */
#include "game/actors/playerHeadWatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "game/play/gameController.h"

namespace cf {

void playerHeadWatcher::start() {
    if (!gameController::instance || !gameController::instance->currentPlayer) return;
    GameObject& player = *gameController::instance->currentPlayer;
    target_ = &player.transform();
    if (auto* animator = player.getComponentInChildren<Animator>()) head = animator->getBoneTransform(HumanBodyBones::Head);
}

void playerHeadWatcher::update() {
    if (head) transform().lookAt(head->position());
}

void playerHeadWatcher::reflect(Reflector<playerHeadWatcher>& r) { r.field("target_", &playerHeadWatcher::target_); }

}  // namespace cf
