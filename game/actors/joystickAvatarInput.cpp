/*
 * Finds the avatarWalker on its own object once in start(), then overwrites its rotate and move
 * inputs on each physics step. Without a walker it logs a line and disables itself.
 */
#include "game/actors/joystickAvatarInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "game/actors/avatarWalker.h"

namespace cf {

void joystickAvatarInput::start() {
    cc = gameObject().getComponent<avatarWalker>();
    if (!cc) {
        Log::info(" 'Character_Controller' not found");
        setEnabled(false);
    }
}

void joystickAvatarInput::fixedUpdate() {
    if (!cc) return;
    cc->inputRotate = Input::getAxis("Horizontal");
    cc->inputMove = Input::getAxis("Vertical");
}

void joystickAvatarInput::reflect(Reflector<joystickAvatarInput>&) {}

}  // namespace cf
