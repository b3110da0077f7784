/*
 * Computes how many pixels a layout unit covers and tells whether a canvas is the topmost of its
 * branch. Zero, negative or NaN sizes give scale 1 before they reach the logarithms.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"

namespace cf {

float Canvas::scaleFactor(glm::vec2 screen) const {
    if (!scaleWithScreenSize) return 1.f;
    // A bad reference size from a scene file must not turn every rectangle into NaN.
    if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f) || !(screen.x > 0.f && screen.y > 0.f))
        return 1.f;
    // std::clamp would let NaN through, hence the finite test.
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.5f;
    // A 2560 x 720 screen with a 1280 x 720 reference gives logs 1 and 0; match 0.5 yields 2^0.5,
    // about 1.41.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, and a disabled canvas above counts too.
    for (const GameObject* p = gameObject().parentObject(); p != nullptr; p = p->parentObject())
        if (p->getComponent<Canvas>() != nullptr) return false;
    return true;
}

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace cf
