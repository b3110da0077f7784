/*
 * Tests the navmesh bake at two levels. The NavBakeTest fixture sets up a small scene, rebuilds
 * through NavSystem with a temporary bake folder and checks both the reported bake result and the
 * way found round a wall. The NavBakeFormat tests call the key, the codec and the tile rebuilds
 * directly on hand-made geometry. Paths are compared corner by corner with exact equality, so they
 * rely on building and loading giving the very same mesh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// A 40 x 40 walkable ground with a wall across the middle that leaves a gap at one end.
class NavBakeTest : public testing::EngineTest {
protected:
    // The ground is 1 thick and centred at -0.5, so its top lies at y = 0. The wall is 32 wide
    // around x = -4 and reaches from -20 to 12, which leaves 12 to 20 open.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& ground = GameObject::create("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({40, 1, 40});
        ground.addComponent<NavWalkable>();
        wall = &GameObject::create("Wall");
        wall->transform().setPosition({-4, 1, 0});
        wall->addComponent<BoxCollider>()->setSize({32, 2, 1});
        nav().bakeDir = dir.path();
    }
    static NavSystem& nav() { return NavSystem::get(); }
    // Returns the first bake the folder listing yields, in no set order, so it is only definite
    // while there is a single one.
    fs::path bakeFile() const {
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".navmesh") return e.path();
        return {};
    }
    // The way from one side of the wall to the other, which must go round its open end.
    NavPath across() { return nav().mesh()->findPath({0, 0, -10}, {0, 0, 10}); }

    testing::TempDir dir;
    GameObject* wall = nullptr;
};

TEST_F(NavBakeTest, ALoadReadsTheBakeAndAChangedSceneIsBakedAgain) {
    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Built);
    const fs::path file = bakeFile();
    ASSERT_FALSE(file.empty()) << "the mesh is written beside the scene";
    const NavPath built = across();
    ASSERT_TRUE(built.complete);
    // A straight way has two corners, its start and its end; a third means that it turns.
    ASSERT_GE(built.corners.size(), 3u);
    EXPECT_GT(built.corners[1].x, 11.f) << "round the wall's open end at x = 12";

    // The same scene again (a later run): read back, the very same mesh.
    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Loaded);
    const NavPath loaded = across();
    EXPECT_EQ(loaded.corners, built.corners);

    // The wall moves to leave the gap at the other end: the bake no longer fits, another is made.
    wall->transform().setPosition({4, 1, 0});
    ASSERT_TRUE(nav().rebuild());
    // Built and not Rebuilt: the new content has a new key and so a new file name, and the first
    // file stays as it was. The wall now reaches from -12 to 20.
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Built);
    const NavPath moved = across();
    ASSERT_TRUE(moved.complete);
    ASSERT_GE(moved.corners.size(), 3u);
    EXPECT_LT(moved.corners[1].x, -11.f) << "the way now goes round the left end";

    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Loaded);
    EXPECT_EQ(across().corners, moved.corners);

    // Back where it was (the next level of the same scene): the first bake still serves.
    wall->transform().setPosition({-4, 1, 0});
    ASSERT_TRUE(nav().rebuild());
    // The key depends on content alone, so the old position leads back to the old file name.
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Loaded);
    EXPECT_EQ(across().corners, built.corners);

    // One file for each, and no temporary files left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Five rebuilds but two wall positions, hence two files.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) EXPECT_TRUE(n.ends_with(".navmesh")) << n;
}

TEST_F(NavBakeTest, AScenesOldestBakesMakeWayForNewOnes) {
    // The wall steps from -4 to -0.5 in quarters, which gives 15 different keys. With 12 files
    // kept, the three oldest have to go.
    for (int i = 0; i < 15; ++i) {
        wall->transform().setPosition({-4.f + 0.25f * static_cast<float>(i), 1, 0});
        ASSERT_TRUE(nav().rebuild());
        EXPECT_EQ(nav().lastBake(), NavBakeResult::Built);
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 12);
    // The wall has not moved since the last step, so this asks for the bake written last.
    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Loaded) << "the newest is kept";
}

TEST_F(NavBakeTest, ADamagedOrForeignBakeIsRebuiltAndReplaced) {
    ASSERT_TRUE(nav().rebuild());
    const fs::path file = bakeFile();
    ASSERT_FALSE(file.empty());
    const std::string good = testing::readFile(file);
    const NavPath expected = across();
    ASSERT_TRUE(expected.complete);

    struct Case {
        const char* what;
        std::string content;
    };
    std::string flipped = good;
    // Flips a single bit in the middle of the file, which only the checksum can notice.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    std::string header = good;
    // Bytes 0 to 7 are the magic and 8 to 11 the format, so this alters the format number. The
    // checksum covers the header too and is tested first.
    header[9] = static_cast<char>(header[9] + 1);
    // The empty file fails on its length and the run of x on the magic. The others fail on the
    // checksum: cutting or appending also changes which eight bytes are taken for it.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 3)},
        {"one byte changed", flipped},
        {"a header byte changed", header},
        {"not a bake at all", std::string(4096, 'x')},
        {"trailing bytes", good + "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written under the same name, so the unchanged scene's key still leads to it.
        testing::writeFile(file, c.content);
        ASSERT_TRUE(nav().rebuild());
        EXPECT_EQ(nav().lastBake(), NavBakeResult::Rebuilt);
        EXPECT_EQ(across().corners, expected.corners);
        // Byte for byte the same, which holds only if a build gives the same tiles in the same
        // order each time.
        EXPECT_EQ(testing::readFile(file), good) << "the file is whole again";
        // Loading once more shows that the replacement can be read as well as written.
        ASSERT_TRUE(nav().rebuild());
        EXPECT_EQ(nav().lastBake(), NavBakeResult::Loaded);
    }
}

TEST_F(NavBakeTest, AFolderThatCannotBeWrittenOnlyCostsABuild) {
    // A plain file stands where a parent folder is needed, so neither the folder nor the temporary
    // file can be created.
    const fs::path blocker = dir / "not-a-folder";
    testing::writeFile(blocker, "a file where the folder would go");
    nav().bakeDir = blocker / "navcache";
    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Built);
    EXPECT_TRUE(across().complete);
    ASSERT_TRUE(nav().rebuild());
    // Nothing reached the disk, so the second rebuild finds no file and builds again.
    EXPECT_EQ(nav().lastBake(), NavBakeResult::Built);
}

TEST_F(NavBakeTest, AMovingObstacleHasTheTilesUnderItRebuiltBesideTheFrameLoop) {
    nav().bakeDir = fs::path();  // in memory only
    wall->addComponent<NavMeshObstacle>()->moveThreshold = 0.5f;
    ASSERT_TRUE(nav().mesh());
    frame();
    const NavPath before = across();
    ASSERT_GE(before.corners.size(), 3u);
    EXPECT_GT(before.corners[1].x, 11.f);

    // A move of 0.3 against a threshold of 0.5.
    wall->transform().setPosition({-3.7f, 1, 0});  // within the threshold: nothing to do
    frame();
    EXPECT_FALSE(nav().refreshPending());

    wall->transform().setPosition({4, 1, 0});
    frame();
    // The refresh may still be running or may already be in place by now; both are fine, and which
    // one it is depends on timing.
    EXPECT_TRUE(nav().refreshPending() || across().corners != before.corners);
    // After this call no refresh may be pending, so the path below can be checked without a race.
    nav().finishRefreshes();
    EXPECT_FALSE(nav().refreshPending());
    const NavPath after = across();
    ASSERT_TRUE(after.complete);
    ASSERT_GE(after.corners.size(), 3u);
    EXPECT_LT(after.corners[1].x, -11.f) << "the way now goes round the left end";
    // The same as a whole new build of the scene as it is now.
    ASSERT_TRUE(nav().rebuild());
    EXPECT_EQ(across().corners, after.corners);
}

// The scale applies first and the translation after it, so the centre is not scaled along with the
// box.
glm::mat4 box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.f), centre), size); }

// A 60 x 60 ground with its top at y = 0, and on it a blocked pillar 3 wide and 2 high, whose
// centre must be at y = 1 to stand on the ground.
NavGeometry courtyard(glm::vec3 pillar) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {60, 1, 60}), 0);
    g.addBox(box(pillar, {3, 2, 3}), NavGeometry::blocked);
    return g;
}

TEST(NavBakeFormat, KeyFollowsTheContentAndDecodingChecksIt) {
    const NavBuildSettings settings;
    const NavGeometry a = courtyard({0, 1, 0});
    // A shift of one centimetre must already give another key, however little it alters the mesh.
    const NavGeometry moved = courtyard({0.01f, 1, 0});
    NavBuildSettings wider = settings;
    wider.agentRadius = 0.6f;
    // The geometry is made anew here, so equal keys show that content counts and not the object it
    // sits in.
    EXPECT_EQ(navContentKey(a, settings), navContentKey(courtyard({0, 1, 0}), settings));
    EXPECT_NE(navContentKey(a, settings), navContentKey(moved, settings));
    EXPECT_NE(navContentKey(a, settings), navContentKey(a, wider));

    std::string error;
    std::vector<NavTileBlob> tiles;
    auto mesh = NavMesh::build(a, settings, error, &tiles);
    ASSERT_TRUE(mesh) << error;
    // With a single tile, a mistake in stepping from one tile to the next would go unseen.
    ASSERT_GT(tiles.size(), 1u);
    const std::uint64_t key = navContentKey(a, settings);
    const auto bytes = encodeNavBake(key, mesh->layout(), tiles);

    NavMeshLayout layout;
    std::vector<NavTileBlob> back;
    std::string why;
    ASSERT_TRUE(decodeNavBake(bytes, key, layout, back, why)) << why;
    ASSERT_EQ(back.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(back[i].x, tiles[i].x);
        EXPECT_EQ(back[i].z, tiles[i].z);
        EXPECT_EQ(back[i].data, tiles[i].data);
    }
    EXPECT_EQ(layout.tilesX, mesh->layout().tilesX);
    EXPECT_EQ(layout.maxPolys, mesh->layout().maxPolys);
    // The bytes are intact, so the checksum and version pass and the refusal comes from the key
    // alone.
    EXPECT_FALSE(decodeNavBake(bytes, navContentKey(moved, settings), layout, back, why));
    EXPECT_EQ(why, "stale (the scene changed)");
}

// Moving an obstacle rebuilds the tiles it touches, and the result is the mesh a full build of
// the new scene would give, tile for tile.
TEST(NavBakeFormat, RebuildingTheTilesAnObstacleTouchesMatchesAFullBuild) {
    NavBuildSettings settings;
    settings.tileSize = 32;  // 8 m tiles: the courtyard spans several
    std::string error;
    auto mesh = NavMesh::build(courtyard({-10, 1, -10}), settings, error);
    ASSERT_TRUE(mesh) << error;
    // The line at z = -10 runs straight through the pillar, which covers x from -11.5 to -8.5.
    ASSERT_FALSE(mesh->findPath({-14, 0, -10}, {-6, 0, -10}).corners.size() == 2u) << "the pillar is in the way";

    const glm::vec3 from(-10, 1, -10), to(12, 1, 12);
    const NavGeometry after = courtyard(to);
    std::vector<NavTileBlob> oldSpot, newSpot;
    // Both spots are built from the new geometry: the old one to lose the pillar, the new one to
    // gain it. 1.5 is half the pillar's width.
    ASSERT_TRUE(NavMesh::buildTilesTouching(after, settings, mesh->layout(), from - 1.5f, from + 1.5f, oldSpot, error))
        << error;
    ASSERT_TRUE(NavMesh::buildTilesTouching(after, settings, mesh->layout(), to - 1.5f, to + 1.5f, newSpot, error))
        << error;
    // Only the tiles round the old and the new place, not the whole courtyard.
    ASSERT_FALSE(oldSpot.empty());
    ASSERT_FALSE(newSpot.empty());
    EXPECT_LT(static_cast<int>(oldSpot.size() + newSpot.size()), mesh->layout().tilesX * mesh->layout().tilesZ / 2);
    ASSERT_TRUE(mesh->replaceTiles(oldSpot, error)) << error;
    ASSERT_TRUE(mesh->replaceTiles(newSpot, error)) << error;

    std::vector<NavTileBlob> full;
    auto fresh = NavMesh::build(after, settings, error, &full);
    ASSERT_TRUE(fresh) << error;
    // Counts the matches, since the loop would also pass if no rebuilt tile had a partner in the
    // full build.
    int compared = 0;
    for (const NavTileBlob& t : full)
        for (const auto* spot : {&oldSpot, &newSpot})
            for (const NavTileBlob& r : *spot)
                if (r.x == t.x && r.z == t.z) {
                    EXPECT_EQ(r.data, t.data) << "tile " << t.x << "," << t.z;
                    ++compared;
                }
    EXPECT_EQ(compared, static_cast<int>(oldSpot.size() + newSpot.size()));
    EXPECT_EQ(mesh->findPath({-14, 0, -10}, {-6, 0, -10}).corners.size(), 2u) << "the old place is open now";
    // The pillar now covers x and z from 10.5 to 13.5, across this line at z = 12.
    const NavPath round = mesh->findPath({8, 0, 12}, {16, 0, 12});
    ASSERT_TRUE(round.complete);
    EXPECT_GT(round.corners.size(), 2u) << "the new place is in the way";
    EXPECT_EQ(round.corners, fresh->findPath({8, 0, 12}, {16, 0, 12}).corners);
    EXPECT_EQ(mesh->polygonCount(), fresh->polygonCount());
}

}  // namespace
}  // namespace cf
