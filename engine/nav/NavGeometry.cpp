/*
 * Gathers single triangles and boxes into one flat triangle list and measures its extent. Boxes
 * are split into triangles that take the same append path as single ones, which keeps vertices,
 * indices and areas in step; no vertex is shared between triangles.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

namespace cf {

void NavGeometry::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, int area) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {first, first + 1, first + 2});
    // Out-of-range areas are clamped, not refused: 70 is stored as 61 and -5 as blocked.
    areas.push_back(std::clamp(area, blocked, maxArea));
}

void NavGeometry::addBox(const glm::mat4& unitCubeToWorld, int area) {
    std::array<glm::vec3, 8> corner;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side, so corner 5 is (0.5,
        // -0.5, 0.5). The face table below depends on this numbering.
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.f);
        corner[static_cast<std::size_t>(i)] = glm::vec3(unitCubeToWorld * local);
    }
    // Outward face normals through the cofactor matrix: unlike the inverse transpose it stays
    // defined for a flat box (a ground plane of height 0), whose top must still face up.
    const glm::vec3 c0(unitCubeToWorld[0]), c1(unitCubeToWorld[1]), c2(unitCubeToWorld[2]);
    const glm::vec3 cofactor[3] = {glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1)};
    struct Face { int corners[4]; int axis; float side; };
    constexpr Face faces[6] = {{{0, 1, 3, 2}, 2, -1.f}, {{4, 6, 7, 5}, 2, 1.f}, {{0, 4, 5, 1}, 1, -1.f},
                               {{2, 3, 7, 6}, 1, 1.f},  {{0, 2, 6, 4}, 0, -1.f}, {{1, 5, 7, 3}, 0, 1.f}};
    for (const Face& f : faces) {
        const glm::vec3 a = corner[f.corners[0]], b = corner[f.corners[1]], c = corner[f.corners[2]],
                        d = corner[f.corners[3]];
        const glm::vec3 outward = cofactor[f.axis] * f.side;
        // For the untransformed cube's top, corners 2, 3, 7 give a normal along -y while outward
        // is +y, so the order is reversed. A side squashed to zero area gives 0 and keeps the
        // table's order.
        if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), outward) < 0.f) {
            addTriangle(a, c, b, area);
            addTriangle(a, d, c, area);
        } else {
            addTriangle(a, b, c, area);
            addTriangle(a, c, d, area);
        }
    }
}

glm::vec3 NavGeometry::boundsMin() const {
    glm::vec3 m(0.f);
    if (vertices.empty()) return m;
    // Start from a real vertex: starting from zero would stretch the bounds to the origin.
    m = vertices.front();
    for (const auto& v : vertices) m = glm::min(m, v);
    return m;
}

glm::vec3 NavGeometry::boundsMax() const {
    glm::vec3 m(0.f);
    if (vertices.empty()) return m;
    m = vertices.front();
    for (const auto& v : vertices) m = glm::max(m, v);
    return m;
}

} // namespace cf
