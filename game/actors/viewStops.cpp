/*
 * Tells how far a ray can go before it enters one of a set of balls, stored as centre in xyz and
 * radius in w. file() sorts the balls into square ground cells by index, and reach() tests only
 * those near the ray. The indices point into `balls`, so the list and the cells must change
 * together, as setBalls does.
 */
#include "game/actors/viewStops.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Reflector.h"

namespace cf {

void viewStops::awake() {
    instance = Ref<viewStops>(this);
    file();
}

void viewStops::setBalls(std::vector<glm::vec4> list) {
    balls = std::move(list);
    file();
}

// A ball is filed in each cell its ground square touches, so a large one appears in several.
void viewStops::file() {
    cells_.clear();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const glm::vec4& b = balls[i];
        const int x0 = static_cast<int>(std::floor((b.x - b.w) / kCell)), x1 = static_cast<int>(std::floor((b.x + b.w) / kCell));
        const int z0 = static_cast<int>(std::floor((b.z - b.w) / kCell)), z1 = static_cast<int>(std::floor((b.z + b.w) / kCell));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) cells_[cellKey(x, z)].push_back(static_cast<std::uint32_t>(i));
    }
}

void viewStops::onDestroy() {
    // A newer instance that has taken over is left in place.
    if (instance.get() == this) instance = nullptr;
}

float viewStops::reach(glm::vec3 from, glm::vec3 direction, float distance) const {
    if (glm::length(direction) < 1e-6f || cells_.empty()) return distance;
    direction = glm::normalize(direction);
    float best = distance;
    auto test = [&](const glm::vec4& ball) {
        const glm::vec3 toCentre = glm::vec3(ball) - from;
        const float r2 = ball.w * ball.w;
        // Solves for the nearer crossing. For a ball 10 ahead with radius 2, c = 96, b = 10 and d2
        // = 4, so t = 10 - 2 = 8.
        const float c = glm::dot(toCentre, toCentre) - r2;
        if (c <= 0.f) return;  // starts inside
        const float b = glm::dot(toCentre, direction);
        if (b <= 0.f) return;  // behind, and the start is outside
        const float d2 = b * b - c;
        if (d2 < 0.f) return;  // passes by
        const float t = b - std::sqrt(d2);
        if (t < best) best = t;
    };
    // Every ball the ray can meet is filed in a cell the ray's ground span touches.
    const glm::vec3 to = from + direction * distance;
    const int x0 = static_cast<int>(std::floor(std::min(from.x, to.x) / kCell)), x1 = static_cast<int>(std::floor(std::max(from.x, to.x) / kCell));
    const int z0 = static_cast<int>(std::floor(std::min(from.z, to.z) / kCell)), z1 = static_cast<int>(std::floor(std::max(from.z, to.z) / kCell));
    // Looking up more cells than are filled costs more than it saves.
    if (static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<long>(cells_.size())) {
        for (const glm::vec4& ball : balls) test(ball);  // a ray across the city: every ball
        return best;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (const auto it = cells_.find(cellKey(x, z)); it != cells_.end())
                for (const std::uint32_t i : it->second) test(balls[i]);
    return best;
}

void viewStops::reflect(Reflector<viewStops>& r) { r.field("balls", &viewStops::balls); }

}  // namespace cf
