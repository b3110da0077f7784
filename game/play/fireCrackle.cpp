#include "game/play/fireCrackle.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "game/play/heldLoop.h"

namespace cf {

float fireCrackle::wantedVolume() const {
    const float fill = bar ? bar->fillAmount() : 1.f;
    if (fill <= out) return 0.f;
    // A small fire is still clearly a fire: the crackle fades with the bar but not as steeply.
    return std::clamp(loudest * (0.25f + 0.75f * fill), 0.f, 1.f);
}

void fireCrackle::update() {
    const float volume = wantedVolume();
    levelsound::keep(source.get(), volume > 0.f, levelsound::gameHeld(background_));
    if (source && volume > 0.f && source->volume() != volume) source->setVolume(volume);
}

void fireCrackle::reflect(Reflector<fireCrackle>& r) {
    r.field("bar", &fireCrackle::bar)
        .field("source", &fireCrackle::source)
        .field("loudest", &fireCrackle::loudest)
        .field("out", &fireCrackle::out);
}

}  // namespace cf
