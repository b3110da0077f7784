/*
 * Watches for Escape being let go, and closes an open alert by clicking its OK button rather than
 * hiding the box.
 */
#include "game/play/backKey.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace cf::backKey {

bool pressed() { return Input::getKeyUp(KeyCode::Escape); }

bool closeAlert() {
    GameObject* ok = GameObject::find("NativeAlert/Box/OK");
    if (!ok) return false;
    Button* button = ok->getComponent<Button>();
    return button && button->click().empty();
}

}  // namespace cf::backKey
