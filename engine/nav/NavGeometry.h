#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace cf {

// The triangle soup a navmesh is built from. Each triangle carries a navigation area (0..61,
// see NavMesh.h) or `blocked` for solid geometry agents go around. Walkable triangles steeper
// than the agent's slope limit are treated as blocked when the mesh is built.
struct NavGeometry {
    static constexpr int blocked = -1;
    static constexpr int maxArea = 61;

    std::vector<glm::vec3> vertices;
    std::vector<int> indices;   // three per triangle
    std::vector<int> areas;     // one per triangle

    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, int area);
    // A box given as the transform of the unit cube centred on the origin (a Transform's
    // local-to-world matrix times the collider's centre/size). Its faces wind outwards.
    void addBox(const glm::mat4& unitCubeToWorld, int area);

    int triangleCount() const { return static_cast<int>(areas.size()); }
    bool empty() const { return areas.empty(); }
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

} // namespace cf
