#include "game/actors/showFPS.h"

#include <cmath>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace cf {

void showFPS::update() {
    deltaTime += (Time::deltaTime() - deltaTime) * 0.1f;
    if (!fpsText) return;
    // With the game stopped (time scale 0) the smoothed time runs down to nothing and the
    // rate past any number: the last one that fits stays on screen.
    const float rate = std::ceil(1.f / deltaTime);
    if (!(rate <= kLargestShown)) return;
    fpsText->setText(std::to_string(static_cast<long long>(rate)));
}

void showFPS::reflect(Reflector<showFPS>& r) {
    r.field("fpsText", &showFPS::fpsText).field("deltaTime", &showFPS::deltaTime);
}

}  // namespace cf
