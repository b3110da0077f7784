/*
 * Keeps the enabled atmospheres in the order they were enabled: the front one is current(), and
 * the next takes over when it leaves. It also blends the sky's colour for a direction.
 */
#include "engine/render/Atmosphere.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflector.h"

namespace cf {
namespace {
std::vector<Atmosphere*>& list() {
    static std::vector<Atmosphere*> all;
    return all;
}
}  // namespace

void Atmosphere::reflect(Reflector<Atmosphere>& r) {
    r.field("zenithColor", &Atmosphere::zenithColor)
        .field("horizonColor", &Atmosphere::horizonColor)
        .field("fogStart", &Atmosphere::fogStart)
        .field("fogEnd", &Atmosphere::fogEnd);
}

Color Atmosphere::skyColor(float directionY) const {
    // The root makes the colour change fastest near the horizon: a height of 0.25 is already
    // halfway to the zenith, and anything below 0 keeps the horizon's colour.
    const float t = std::sqrt(std::clamp(directionY, 0.f, 1.f));
    return {horizonColor.r + (zenithColor.r - horizonColor.r) * t, horizonColor.g + (zenithColor.g - horizonColor.g) * t,
            horizonColor.b + (zenithColor.b - horizonColor.b) * t, 1.f};
}

void Atmosphere::onEnable() {
    if (listed_) return;
    list().push_back(this);
    listed_ = true;
}

void Atmosphere::leave() {
    if (!listed_) return;
    auto& all = list();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    listed_ = false;
}

void Atmosphere::onDisable() { leave(); }

// Leaving here too keeps a destroyed object out of the list; after onDisable() listed_ turns it
// into a no-op.
Atmosphere::~Atmosphere() { leave(); }

Atmosphere* Atmosphere::current() { return list().empty() ? nullptr : list().front(); }

}  // namespace cf
