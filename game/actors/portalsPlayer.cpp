/*
 * Handles trigger contacts: a portal moves the player at once, water sets off a delayed drowning.
 * The later steps are invoked by name, and those names match the methods listed in reflect.
 */
#include "game/actors/portalsPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/portalScript.h"
#include "game/play/gameController.h"

namespace cf {

void portalsPlayer::onTriggerEnter(Collider& other) {
    Transform* partner = portalScript::instance ? portalScript::instance->findAnother(&other.transform()) : nullptr;
    // While once is set a portal contact does nothing; onceFalse clears it after delay.
    if (partner != nullptr && !once) {
        once = true;
        transform().setPosition(partner->position() + partner->forward() * frontDist);
        invoke("onceFalse", delay);
    }
    // Tested on its own, so water counts during the portal cooldown too.
    if (other.gameObject().compareTag("water")) invoke("drowned", kDrownDelay);
}

void portalsPlayer::drowned() {
    if (gameController::instance) gameController::instance->LevelFailed(failiures::drowned);
}

void portalsPlayer::reflect(Reflector<portalsPlayer>& r) {
    r.field("delay", &portalsPlayer::delay)
        .field("frontDist", &portalsPlayer::frontDist)
        .method("onceFalse", &portalsPlayer::onceFalse)
        .method("drowned", &portalsPlayer::drowned);
}

}  // namespace cf
