#include "game/actors/playerTriggers.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/actors/GenericIks.h"
#include "game/missions/missionFeedback.h"
#include "game/play/gameController.h"

namespace cf {

void playerTriggers::start() { anim = gameObject().getComponent<Animator>(); }

void playerTriggers::onTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    Log::info("entered     " + touched.name());
    if (touched.compareTag("assignC") && missionFeedback::instance) missionFeedback::instance->showDial(kDialogueSeconds);
    if (touched.compareTag("Weapon")) pickUpTool(touched);
    if (touched.compareTag("water")) invoke("drowned", kDrownDelay);
}

void playerTriggers::pickUpTool(GameObject& touched) {
    if (vacuumOBJ) {
        if (auto* a = vacuumOBJ->getComponent<Animator>()) a->setEnabled(true);
        if (auto* sound = vacuumOBJ->getComponent<AudioSource>()) {
            sound->setLoop(true);
            sound->play();
        }
    }
    touched.setActive(false);
    if (gameController::instance) gameController::instance->LevelPassed_delay(kToolPassDelay);
}

// The level controller ignores a second end, so a player who falls in twice fails once.
void playerTriggers::drowned() {
    if (gameController::instance) gameController::instance->LevelFailed(failiures::drowned);
}

void playerTriggers::onAnimatorIK(int) {
    // Most walkers have no IK companion: no search of the tree each frame for one that no scene has.
    if (!GIK && GenericIks::existing() > 0) GIK = gameObject().getComponentInChildren<GenericIks>();
    if (GIK) GIK->ikPass();
}

void playerTriggers::reflect(Reflector<playerTriggers>& r) {
    r.field("anim", &playerTriggers::anim).field("vacuumOBJ", &playerTriggers::vacuumOBJ).method("drowned", &playerTriggers::drowned);
}

}  // namespace cf
