#include "game/actors/shaderOffsetExcavator.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {

void shaderOffsetExcavator::start() {
    // Looked up for the vehicle this track belongs to; the scrolling runs on its own.
    vehicle = gameObject().getComponentInParent<VehicleController>();
}

void shaderOffsetExcavator::update() {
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

void shaderOffsetExcavator::reflect(Reflector<shaderOffsetExcavator>& r) {
    r.field("mat", &shaderOffsetExcavator::mat)
        .field("spdX", &shaderOffsetExcavator::spdX)
        .field("offset", &shaderOffsetExcavator::offset)
        .field("axis_", &shaderOffsetExcavator::axis_);
}

}  // namespace cf
