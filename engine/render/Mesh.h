#pragma once
// The primitive meshes level content is built from. Sizes follow the editor's primitives:
// a unit cube, a sphere of diameter 1, a capsule 2 high and 1 wide, a cylinder 2 high and 1
// wide, and a 10 x 10 plane facing up; all centred on the object.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace cf {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // per vertex, or empty for white
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{1e30f}, boundsMax{-1e30f};  // of the positions, for culling
};

// Built once per kind and shared.
const MeshData& primitiveMesh(PrimitiveMesh kind);
std::optional<PrimitiveMesh> primitiveFromName(std::string_view name);
std::string_view primitiveName(PrimitiveMesh kind);

}  // namespace cf
