/*
 * Each frame turns every set tire about x by its current local x angle plus `speed`, and passes
 * over empty references.
 */
#include "game/actors/wheelGhumao.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace cf {

void wheelGhumao::update() {
    for (const Ref<Transform>& tire : tires) {
        if (!tire) continue;
        tire->rotate({tire->localEulerAngles().x + speed, 0.f, 0.f});
    }
}

void wheelGhumao::reflect(Reflector<wheelGhumao>& r) {
    r.field("tires", &wheelGhumao::tires).field("speed", &wheelGhumao::speed).field("x_axis", &wheelGhumao::x_axis);
}

}  // namespace cf
