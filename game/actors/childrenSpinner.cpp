#include "game/actors/childrenSpinner.h"

#include <climits>

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void childrenSpinner::update() {
    const bool turnThisFrame = (flg & 1) != 0;
    // INT_MAX is odd, so wrapping to 0 keeps the every-other-frame rhythm.
    flg = flg == INT_MAX ? 0 : flg + 1;
    if (!turnThisFrame) return;
    for (Transform* child : transform().children()) child->rotate({0.f, speed, 0.f});
}

void childrenSpinner::reflect(Reflector<childrenSpinner>& r) { r.field("speed", &childrenSpinner::speed); }

}  // namespace cf
