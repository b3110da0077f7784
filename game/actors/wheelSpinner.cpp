#include "game/actors/wheelSpinner.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void wheelSpinner::update() {
    // The local x angle advances by `speed`: the turn is `speed` about the tire's own x axis.
    // (Turning by the read-back x angle plus `speed` freezes a tire within a few frames: once
    // past 90 degrees the angles read back as 180 - x with y and z at 180, and the turn lands
    // on the same rotation every frame.)
    for (const Ref<Transform>& tire : tires) {
        if (!tire) continue;
        tire->rotate({speed, 0.f, 0.f});
    }
}

void wheelSpinner::reflect(Reflector<wheelSpinner>& r) {
    r.field("tires", &wheelSpinner::tires).field("speed", &wheelSpinner::speed).field("x_axis", &wheelSpinner::x_axis);
}

}  // namespace cf
