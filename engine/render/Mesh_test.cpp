#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace cf {
namespace {

// The renderer culls back faces, so a triangle wound against its normals would vanish from
// the side it is meant to be seen from.
TEST(PrimitiveMeshTest, EveryTriangleWindsAboutItsOutwardNormalAndLiesInItsBounds) {
    for (PrimitiveMesh kind : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                               PrimitiveMesh::Cylinder, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
        const MeshData& m = primitiveMesh(kind);
        ASSERT_EQ(m.indices.size() % 3, 0u) << primitiveName(kind);
        int faces = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c = m.positions[m.indices[t + 2]];
            const glm::vec3 area = glm::cross(b - a, c - a);
            if (glm::length(area) < 1e-7f) continue;  // the poles of a lathe
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            EXPECT_GT(glm::dot(area, n), 0.f) << primitiveName(kind) << " triangle " << t / 3;
            ++faces;
        }
        EXPECT_GT(faces, 0) << primitiveName(kind);
        for (const glm::vec3& p : m.positions) {
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, m.boundsMin)) && glm::all(glm::lessThanEqual(p, m.boundsMax)))
                << primitiveName(kind);
        }
    }
    const MeshData& cube = primitiveMesh(PrimitiveMesh::Cube);
    EXPECT_EQ(cube.boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(cube.boundsMax, glm::vec3(0.5f));
}

}  // namespace
}  // namespace cf
