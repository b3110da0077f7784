#include "game/actors/blinkEffectText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/Text.h"

namespace cf {

void blinkEffectText::start() {
    img = gameObject().getComponent<Text>();
    startCoroutine(blink());
}

Routine blinkEffectText::blink() {
    co_await waitSeconds(delay);
    // Nothing to blink on an object without a text; the routine simply ends.
    while (img) {
        img->setEnabled(!img->enabled());
        co_await waitSeconds(time);
    }
}

void blinkEffectText::reflect(Reflector<blinkEffectText>& r) {
    r.field("delay", &blinkEffectText::delay).field("time", &blinkEffectText::time);
}

}  // namespace cf
