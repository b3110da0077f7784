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

struct NavPath {
    std::vector<glm::vec3> corners;  // from the start point to the end point, both included
    bool complete = false;           // false: the end is the closest reachable point, not the goal
    float length() const;
};

// A built Detour navmesh with its queries. Building is synchronous (a 100 m plane takes about a
// tenth of a second), so it belongs at scene load, not in a frame.
class NavMesh {
public:
    // Null and a reason in `error` when nothing walkable could be built.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The closest point of the mesh within `extents` (half sizes of a search box) of `p`.
    std::optional<glm::vec3> nearestPoint(glm::vec3 p, glm::vec3 extents = {2.f, 4.f, 2.f},
                                          int areaMask = allNavAreas) const;
    // Empty corners when either end is off the mesh.
    NavPath findPath(glm::vec3 from, glm::vec3 to, int areaMask = allNavAreas) const;

    const NavBuildSettings& settings() const { return settings_; }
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
};

} // namespace cf
