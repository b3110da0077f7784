/*
 * Copies the horizontal and vertical input axes into the Character_Controller on the same object
 * at each fixed step. Without that component, start logs the fact and disables this one.
 */
#include "game/actors/cnController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "game/actors/Character_Controller.h"

namespace cf {

void cnController::start() {
    cc = gameObject().getComponent<Character_Controller>();
    if (!cc) {
        Log::info(" 'Character_Controller' not found");
        setEnabled(false);
    }
}

void cnController::fixedUpdate() {
    if (!cc) return;
    cc->inputRotate = Input::getAxis("Horizontal");
    cc->inputMove = Input::getAxis("Vertical");
}

void cnController::reflect(Reflector<cnController>&) {}

}  // namespace cf
