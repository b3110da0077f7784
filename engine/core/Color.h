/*
 * A plain value type for colours, with named constants and a conversion to glm's vector in the
 * same channel order. Values are stored as given, without clamping.
 */
#pragma once
// RGBA colour with float channels in 0..1, as the level content stores them.
#include <glm/vec4.hpp>

namespace cf {

struct Color {
    // The default is opaque black, so it equals black() and not clear().
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    glm::vec4 toVec4() const { return {r, g, b, a}; }
    // Compares channels exactly, with no tolerance for rounding.
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
};

}  // namespace cf
