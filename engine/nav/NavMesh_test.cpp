/*
 * Builds meshes straight from hand-made boxes, with no scene or engine, and checks the paths,
 * nearest points and error texts that come back. Most tests go through buildOrFail with default
 * settings; those that expect a refusal call NavMesh::build themselves to read the reason.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace cf {
namespace {

// The matrix stretches a unit cube centred on the origin to the given size, then moves it, which
// is the form addBox is given here.
glm::mat4 box(glm::vec3 centre, glm::vec3 size) {
    return glm::scale(glm::translate(glm::mat4(1.f), centre), size);
}

// A 20 x 20 ground whose top is at y = 0, optionally with a 4 x 2 x 6 block in the middle.
NavGeometry groundWithBlock(bool block) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {20, 1, 20}), 0);
    if (block) g.addBox(box({0, 1, 0}, {4, 2, 6}), NavGeometry::blocked);
    return g;
}

std::unique_ptr<NavMesh> buildOrFail(const NavGeometry& g, const NavBuildSettings& s = {}) {
    std::string error;
    auto mesh = NavMesh::build(g, s, error);
    // EXPECT does not end the test, so a failed build still returns null and callers need their
    // own ASSERT before using the mesh.
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

// Height is ignored: a point above or below the block still counts as inside.
bool insideFootprint(glm::vec3 p, glm::vec3 centre, glm::vec3 half) {
    return std::abs(p.x - centre.x) < half.x && std::abs(p.z - centre.z) < half.z;
}

TEST(NavMesh, PathGoesAroundABlockAndKeepsTheAgentRadiusClear) {
    auto mesh = buildOrFail(groundWithBlock(true));
    ASSERT_TRUE(mesh);
    const NavPath path = mesh->findPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(path.complete);
    // Start and end make two corners, so a third proves a turn.
    ASSERT_GE(path.corners.size(), 3u);  // it has to turn round a corner of the block
    EXPECT_NEAR(path.corners.front().x, -8.f, 0.3f);
    EXPECT_NEAR(path.corners.back().x, 8.f, 0.3f);
    // The straight line is 16 long; touching the block's corners at (2, 3) would already take
    // about 17.4.
    EXPECT_GT(path.length(), 16.5f);
    // Sample every segment: no point may come within the agent radius (less a voxel) of the block.
    const glm::vec3 half(2.f + 0.5f - 0.3f, 0, 3.f + 0.5f - 0.3f);
    // The forbidden half size is 2 + 0.5 - 0.3 = 2.2 in x and 3.2 in z. Sampling goes by fraction,
    // one point per twentieth of a segment, so long segments are sampled more sparsely.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0.f; t <= 1.f; t += 0.05f) {
            const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
            EXPECT_FALSE(insideFootprint(p, {0, 0, 0}, half)) << p.x << "," << p.z;
        }
}

TEST(NavMesh, StraightPathOnOpenGroundAndSurfaceHeight) {
    auto mesh = buildOrFail(groundWithBlock(false));
    ASSERT_TRUE(mesh);
    const NavPath path = mesh->findPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(path.complete);
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), 16.f, 0.3f);

    // The query starts 1.5 above the ground and must drop to the surface; the tolerance allows for
    // heights rounded to voxels.
    const auto onGround = mesh->nearestPoint({3, 1.5f, 3});
    ASSERT_TRUE(onGround);
    EXPECT_NEAR(onGround->y, 0.f, 0.25f);
    EXPECT_FALSE(mesh->nearestPoint({60, 0, 60}));
}

TEST(NavMesh, FlatPlaneOfZeroHeightIsWalkable) {
    NavGeometry g;
    // With no thickness the top and bottom faces coincide at y = 2, and the geometry has no
    // vertical extent.
    g.addBox(box({5, 2, 5}, {10, 0, 10}), 0);
    auto mesh = buildOrFail(g);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->findPath({1, 2, 1}, {9, 2, 9}).complete);
}

TEST(NavMesh, SeparateIslandsGiveAPartialPathToTheClosestPoint) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {8, 1, 8}), 0);
    // The islands span x = -4 to 4 and 16 to 24, so the path has to end short of x = 4 on the
    // first one.
    g.addBox(box({20, -0.5f, 0}, {8, 1, 8}), 0);
    auto mesh = buildOrFail(g);
    ASSERT_TRUE(mesh);
    const NavPath path = mesh->findPath({0, 0, 0}, {20, 0, 0});
    ASSERT_FALSE(path.corners.empty());
    EXPECT_FALSE(path.complete);
    EXPECT_LT(path.corners.back().x, 4.f);
}

TEST(NavMesh, AreaMaskKeepsAgentsOffExcludedAreas) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {6, 1, 6}), 0);
    g.addBox(box({6, -0.5f, 0}, {6, 1, 6}), 3);  // joins the first on its +x side
    auto mesh = buildOrFail(g);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->findPath({0, 0, 0}, {7, 0, 0}).complete);
    // Restricted to area 0, the path cannot go past x = 3, where the area 3 ground begins.
    EXPECT_FALSE(mesh->findPath({0, 0, 0}, {7, 0, 0}, navAreaBit(0)).complete);
    // A reach of 0.5 round x = 7 stays well inside area 3, so nothing permitted is found.
    EXPECT_FALSE(mesh->nearestPoint({7, 0, 0}, {0.5f, 1, 0.5f}, navAreaBit(0)));
}

TEST(NavMesh, SlopesSteeperThanTheLimitAreNotWalkable) {
    // The two angles lie either side of the default slope limit, which must therefore fall between
    // 30 and 60 degrees.
    for (const auto& [degrees, walkable] : {std::pair{30.f, true}, std::pair{60.f, false}}) {
        NavGeometry g;  // a thin tilted plate, so only its top can count
        g.addBox(glm::rotate(glm::mat4(1.f), glm::radians(degrees), glm::vec3(0, 0, 1)) * box({0, 0, 0}, {10, 0, 10}), 0);
        std::string error;
        EXPECT_EQ(NavMesh::build(g, {}, error) != nullptr, walkable) << degrees << ": " << error;
        if (!walkable) {
            EXPECT_NE(error.find("nothing walkable"), std::string::npos) << error;
        }
    }
}

TEST(NavMesh, BadInputIsRefusedWithAReason) {
    NavBuildSettings badSlope;
    badSlope.agentMaxSlope = 95.f;
    NavBuildSettings badCell;
    badCell.cellSize = 0.f;
    NavGeometry onlyBlocked;
    onlyBlocked.addBox(box({0, 0, 0}, {5, 5, 5}), NavGeometry::blocked);
    const struct {
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* reason;
    } cases[] = {
        {NavGeometry{}, {}, "no walkable geometry"},
        {onlyBlocked, {}, "nothing walkable"},
        {groundWithBlock(false), badSlope, "settings out of range"},
        {groundWithBlock(false), badCell, "settings out of range"},
    };
    // Empty input and input made up only of blocked boxes give different reasons, so matching the
    // text tells the two refusals apart.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMesh::build(c.geometry, c.settings, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(NavMesh, LargeGroundSpansManyTilesAndStaysConnected) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {100, 1, 100}), 0);
    auto mesh = buildOrFail(g);
    ASSERT_TRUE(mesh);
    const NavPath path = mesh->findPath({-45, 0, -45}, {45, 0, 45});
    EXPECT_TRUE(path.complete);
    // The diagonal is 90 times the root of 2, about 127.3; a break or detour at a tile border
    // would show up as an incomplete or longer path.
    EXPECT_NEAR(path.length(), 90.f * std::sqrt(2.f), 1.f);
}

} // namespace
} // namespace cf
