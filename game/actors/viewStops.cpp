#include "game/actors/viewStops.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Reflector.h"

namespace cf {

void viewStops::awake() { instance = Ref<viewStops>(this); }

void viewStops::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

float viewStops::reach(glm::vec3 from, glm::vec3 direction, float distance) const {
    if (glm::length(direction) < 1e-6f) return distance;
    direction = glm::normalize(direction);
    float best = distance;
    for (const glm::vec4& ball : balls) {
        const glm::vec3 toCentre = glm::vec3(ball) - from;
        const float r2 = ball.w * ball.w;
        const float c = glm::dot(toCentre, toCentre) - r2;
        if (c <= 0.f) continue;  // starts inside
        const float b = glm::dot(toCentre, direction);
        if (b <= 0.f) continue;  // behind, and the start is outside
        const float d2 = b * b - c;
        if (d2 < 0.f) continue;  // passes by
        const float t = b - std::sqrt(d2);
        if (t < best) best = t;
    }
    return best;
}

void viewStops::reflect(Reflector<viewStops>& r) { r.field("balls", &viewStops::balls); }

}  // namespace cf
