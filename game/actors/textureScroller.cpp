#include "game/actors/textureScroller.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {

void textureScroller::start() {
    // Looked up for the vehicle this track belongs to; the scrolling runs on its own.
    vehicle = gameObject().getComponentInParent<VehicleController>();
}

void textureScroller::update() {
    if (!mat) return;
    speed = spdX / offset;
    // A zero offset would push the texture offset to infinity and blank the track for good.
    if (!std::isfinite(speed)) {
        if (!reportedBadOffset)
            Log::error("shaderOffsetExcavator on '" + name() + "': offset " + std::to_string(offset) +
                       " gives no scrolling speed; the track stands still");
        reportedBadOffset = true;
        return;
    }
    mat->mainTextureOffset += speed * axis_;
}

void textureScroller::reflect(Reflector<textureScroller>& r) {
    r.field("mat", &textureScroller::mat)
        .field("spdX", &textureScroller::spdX)
        .field("offset", &textureScroller::offset)
        .field("axis_", &textureScroller::axis_);
}

}  // namespace cf
