/*
 * Reads one nozzle's state from the controls each frame and turns it into the bar's fill and
 * colour, keeping no level of its own that could drift.
 */
#include "game/modes/tankGauge.h"

#include <algorithm>

#include "engine/core/Reflector.h"
#include "engine/ui/Image.h"
#include "game/modes/extinguisherControls.h"

namespace cf {

void tankGauge::reflect(Reflector<tankGauge>& r) {
    r.field("controls", &tankGauge::controls)
        .field("nozzle", &tankGauge::nozzle)
        .field("level", &tankGauge::level)
        .field("waterColor", &tankGauge::waterColor)
        .field("refillColor", &tankGauge::refillColor);
}

float tankGauge::shareLeft(const extinguisherControls& c, int nozzle) {
    if (c.empty(nozzle)) return std::clamp(static_cast<float>(c.refillPercent(nozzle)) / 100.f, 0.f, 1.f);
    // With a limit of 8, 2 sprayed seconds leave 1 - 2 / 8 = 0.75; the small floor keeps a zero
    // limit from dividing by zero.
    return std::clamp(1.f - c.sprayedSeconds(nozzle) / std::max(c.limit_gallon, 1e-3f), 0.f, 1.f);
}

void tankGauge::update() {
    if (!controls || !level) return;
    level->setFillAmount(shareLeft(*controls, nozzle));
    level->color = controls->empty(nozzle) ? refillColor : waterColor;
}

}  // namespace cf
