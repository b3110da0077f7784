#pragma once
// An axis-aligned rectangle on the screen, in pixels, origin bottom left.

#include <glm/vec2.hpp>

namespace cf {

struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    // Edges on the minimum side belong to the rectangle, those on the maximum side to the
    // next one, so two touching buttons never both claim a point.
    bool contains(glm::vec2 p) const { return !empty() && p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool operator==(const UiRect&) const = default;
};

}  // namespace cf
