/*
 * Builds the geometry of six basic shapes in code and finds them by kind or by name. The flat
 * shapes are put together from addQuad() calls; the round ones are outlines turned about the Y
 * axis by lathe(). primitiveMesh() makes all six on its first call, measures their bounds and then
 * hands out references to the same data. The kind's number indexes both the mesh array and the
 * name table, so the two must keep the order of the enum.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace cf {
namespace {

constexpr float kPi = 3.14159265358979f;

// Triangles wind so that cross(b - a, c - a) points along the normal: the face is seen from
// the side its normal points to, and back faces can be culled.
void addQuad(MeshData& m, glm::vec3 o, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 corners[] = {o, o + u, o + u + v, o + v};
    const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
    static constexpr std::uint32_t kAlong[] = {0, 1, 2, 0, 2, 3}, kAgainst[] = {0, 2, 1, 0, 3, 2};
    // Picks the winding from the normal rather than from the order of u and v. quad() needs this:
    // its u x v is (0, 0, 1) while its normal is (0, 0, -1), so it takes kAgainst.
    const bool along = glm::dot(glm::cross(u, v), n) >= 0.f;
    for (std::uint32_t i : along ? kAlong : kAgainst) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, h}, {2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, 1});
    addQuad(m, {h, -h, -h}, {-2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, -1});
    addQuad(m, {h, -h, h}, {0, 0, -2 * h}, {0, 2 * h, 0}, {1, 0, 0});
    addQuad(m, {-h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0}, {-1, 0, 0});
    addQuad(m, {-h, h, h}, {2 * h, 0, 0}, {0, 0, -2 * h}, {0, 1, 0});
    addQuad(m, {-h, -h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}, {0, -1, 0});
    return m;
}

// A surface of revolution about Y from a profile of (radius, height) points.
MeshData lathe(const std::vector<glm::vec2>& profile, int segments) {
    MeshData m;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Normal of the profile at this point, from its neighbours.
        const glm::vec2 a = profile[static_cast<size_t>(std::max(r - 1, 0))];
        const glm::vec2 b = profile[static_cast<size_t>(std::min(r + 1, rows - 1))];
        const glm::vec2 tangent = b - a;
        // Turns the tangent a quarter clockwise, which is outward only when the profile runs from
        // bottom to top: a rising wall with tangent (0, 2) gives (1, 0) after normalising.
        glm::vec2 n2(tangent.y, -tangent.x);
        if (glm::length(n2) > 0) n2 = glm::normalize(n2);
        // The loop runs to s == segments, so the last column repeats the first one's position with
        // u = 1 instead of 0. Without it the last strip would run the texture backwards to the
        // start.
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(angle), si = std::sin(angle);
            const glm::vec2 p = profile[static_cast<size_t>(r)];
            m.positions.emplace_back(p.x * c, p.y, p.x * si);
            // The tiny offset keeps normalize() from dividing by zero when both neighbours of a
            // point coincide and n2 stayed zero.
            m.normals.push_back(glm::normalize(glm::vec3(n2.x * c, n2.y, n2.x * si) + glm::vec3(1e-6f)));
            m.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(r) / static_cast<float>(rows - 1));
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t i = r * stride + s;
            for (std::uint32_t k : {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1}) m.indices.push_back(k);
        }
    return m;
}

std::vector<glm::vec2> arc(float radius, float centreY, float from, float to, int steps) {
    std::vector<glm::vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        out.emplace_back(radius * std::cos(t), centreY + radius * std::sin(t));
    }
    return out;
}

MeshData sphere() { return lathe(arc(0.5f, 0.f, -kPi / 2, kPi / 2, 16), 24); }

MeshData capsule() {
    // The two arcs meet at radius 0.5, and the strip lathe() puts between row 8 (y = -0.5) and row
    // 9 (y = 0.5) is the straight wall.
    std::vector<glm::vec2> p = arc(0.5f, -0.5f, -kPi / 2, 0.f, 8);
    const std::vector<glm::vec2> top = arc(0.5f, 0.5f, 0.f, kPi / 2, 8);
    p.insert(p.end(), top.begin(), top.end());
    return lathe(p, 24);
}

MeshData cylinder() {
    // The rim points are doubled to keep the edges hard. Row 1 looks at rows 0 and 2 and gets the
    // cap's normal (0, -1); row 2, at the same place, looks at rows 1 and 3 and gets the wall's
    // (1, 0).
    return lathe({{0.f, -1.f}, {0.5f, -1.f}, {0.5f, -1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 1.f}}, 24);
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0});
    return m;
}

MeshData quad() {
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

constexpr std::array<std::string_view, 6> kNames = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

}  // namespace

const MeshData& primitiveMesh(PrimitiveMesh kind) {
    static const std::array<MeshData, 6> meshes = [] {
        std::array<MeshData, 6> all = {cube(), sphere(), capsule(), cylinder(), plane(), quad()};
        for (MeshData& m : all) {
            for (const glm::vec3& p : m.positions) {
                m.boundsMin = glm::min(m.boundsMin, p);
                m.boundsMax = glm::max(m.boundsMax, p);
            }
        }
        return all;
    }();
    return meshes[static_cast<size_t>(kind)];
}

std::optional<PrimitiveMesh> primitiveFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<PrimitiveMesh>(i);
    return std::nullopt;
}

std::string_view primitiveName(PrimitiveMesh kind) { return kNames[static_cast<size_t>(kind)]; }

}  // namespace cf
