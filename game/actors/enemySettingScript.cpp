/*
 * Hangs a mask from the stock on the head bone of the object's animator. Start1 has to run first,
 * because it finds the animator that placeMask works with.
 */
#include "game/actors/enemySettingScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/Animator.h"
#include "engine/platform/Log.h"
#include "game/actors/maskStock.h"

namespace cf {

void enemySettingScript::Start1() {
    _animator = gameObject().getComponent<Animator>();
    if (useRandomMask && _animator) placeMask();
}

void enemySettingScript::placeMask() {
    // placeMask can also be called by name through the reflector, before Start1 has found an
    // animator.
    if (!_animator) return;
    Transform* head = _animator->getBoneTransform(HumanBodyBones::Head);
    if (!head) {
        Log::info("not found");
        return;
    }
    GameObject* mask = maskStock::getAMask();
    if (!mask) return;
    mask->transform().setParent(head);
    // Set after the parenting, so that zero means the head bone's own place and direction.
    mask->transform().setLocalPosition({0.f, 0.f, 0.f});
    mask->transform().setLocalEulerAngles({0.f, 0.f, 0.f});
}

void enemySettingScript::reflect(Reflector<enemySettingScript>& r) {
    r.field("useRandomMask", &enemySettingScript::useRandomMask)
        .method("Start1", &enemySettingScript::Start1)
        .method("placeMask", &enemySettingScript::placeMask);
}

}  // namespace cf
