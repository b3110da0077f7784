#include "game/actors/blinkEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/Image.h"

namespace cf {

void blinkEffect::start() {
    img = gameObject().getComponent<Image>();
    startCoroutine(blink());
}

Routine blinkEffect::blink() {
    co_await waitSeconds(delay);
    // Nothing to blink on an object without a picture; the routine simply ends.
    while (img) {
        img->setEnabled(!img->enabled());
        co_await waitSeconds(time);
    }
}

void blinkEffect::reflect(Reflector<blinkEffect>& r) {
    r.field("delay", &blinkEffect::delay).field("time", &blinkEffect::time);
}

}  // namespace cf
