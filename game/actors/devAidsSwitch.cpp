/*
 * Decides once, in awake, whether the direct children show; changing either flag later does not
 * re-evaluate it.
 */
#include "game/actors/devAidsSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"

namespace cf {

void devAidsSwitch::awake() {
    const bool show = on || wanted;
    for (Transform* child : transform().children()) child->gameObject().setActive(show);
}

void devAidsSwitch::reflect(Reflector<devAidsSwitch>& r) { r.field("on", &devAidsSwitch::on); }

}  // namespace cf
