#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace cf {

// One agent size per mesh: every agent walks the mesh built for these values.
struct NavBuildSettings {
    float cellSize = 0.25f;       // horizontal voxel size; about radius / 2
    float cellHeight = 0.2f;
    float agentHeight = 2.f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;   // steps up to this height are walkable
    float agentMaxSlope = 45.f;   // degrees
    int tileSize = 64;            // cells per tile side
};

// Navigation areas: a walkable triangle of area a becomes polygons with area a, and agents walk
// only on areas whose bit is set in their area mask (areas above 15 share bit 15).
inline int navAreaBit(int area) { return 1 << (area < 15 ? area : 15); }
inline constexpr int allNavAreas = -1;

// Where a mesh's tile grid lies: fixed when the mesh is first built, so tiles rebuilt later
// line up with their neighbours.
struct NavMeshLayout {
    glm::vec3 origin{0.f};
    float yMax = 0.f;      // top of the voxel column of every tile
    float tileSize = 0.f;  // world units per tile side
    int tilesX = 0, tilesZ = 0;
    int maxTiles = 0, maxPolys = 0;
};

// One tile's Detour data, as built by Recast (what the bake file stores).
struct NavTileBlob {
    int x = 0, z = 0;
    std::vector<unsigned char> data;  // empty: nothing walkable in this tile
};

struct NavPath {
    std::vector<glm::vec3> corners;  // from the start point to the end point, both included
    bool complete = false;           // false: the end is the closest reachable point, not the goal
    float length() const;
};

// A built Detour navmesh with its queries. A city holds a thousand tiles, so they are built on
// worker threads, and a scene's mesh is normally read back from its bake (NavBake.h).
class NavMesh {
public:
    // Null and a reason in `error` when nothing walkable could be built. `tilesOut`, when given,
    // receives every tile's data in the order the tiles were added (for the bake).
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          std::string& error, std::vector<NavTileBlob>* tilesOut = nullptr);
    // A mesh from tiles built before, added in the order given. Null and a reason when the
    // tiles do not fit the layout or Detour refuses one.
    static std::unique_ptr<NavMesh> fromTiles(const NavMeshLayout& layout, const NavBuildSettings& settings,
                                              const std::vector<NavTileBlob>& tiles, std::string& error);
    // The grid a geometry's mesh is built on; false with a reason when it cannot hold it.
    static bool layoutFor(const NavGeometry& geometry, const NavBuildSettings& settings, NavMeshLayout& layout,
                          std::string& error);
    // Builds the tiles of `layout` that the box [lo, hi] reaches (with their borders) from
    // `geometry`. Pure: safe on a worker thread while the mesh keeps serving queries.
    static bool buildTilesTouching(const NavGeometry& geometry, const NavBuildSettings& settings,
                                   const NavMeshLayout& layout, glm::vec3 lo, glm::vec3 hi,
                                   std::vector<NavTileBlob>& tiles, std::string& error);
    // The world box those tiles rasterise (their borders included): what their build reads.
    static void regionOfTilesTouching(const NavBuildSettings& settings, const NavMeshLayout& layout, glm::vec3& lo,
                                      glm::vec3& hi);
    // Swaps freshly built tiles in for the ones at the same places (main thread).
    bool replaceTiles(const std::vector<NavTileBlob>& tiles, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The closest point of the mesh within `extents` (half sizes of a search box) of `p`.
    std::optional<glm::vec3> nearestPoint(glm::vec3 p, glm::vec3 extents = {2.f, 4.f, 2.f},
                                          int areaMask = allNavAreas) const;
    // Empty corners when either end is off the mesh.
    NavPath findPath(glm::vec3 from, glm::vec3 to, int areaMask = allNavAreas) const;

    const NavBuildSettings& settings() const { return settings_; }
    const NavMeshLayout& layout() const { return layout_; }
    int polygonCount() const;

    // For the agents of this module only: game code never sees Detour types.
    dtNavMesh& detourMesh() const { return *mesh_; }
    dtNavMeshQuery& detourQuery() const { return *query_; }

private:
    NavMesh() = default;
    struct MeshDeleter { void operator()(dtNavMesh*) const; };
    struct QueryDeleter { void operator()(dtNavMeshQuery*) const; };
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    NavBuildSettings settings_;
    NavMeshLayout layout_;

    static std::unique_ptr<NavMesh> empty(const NavMeshLayout& layout, const NavBuildSettings& settings,
                                          std::string& error);
    bool addTile(const NavTileBlob& tile, std::string& error);
};

} // namespace cf
