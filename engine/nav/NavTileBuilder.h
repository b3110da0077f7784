#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavGeometry.h"

namespace cf {

struct NavBuildSettings;
struct NavTileBlob;

// Recast's voxel pipeline for one tile of the mesh, returning Detour tile data (empty when the
// tile holds nothing walkable). Internal to NavMesh::build.
class NavTileBuilder {
public:
    NavTileBuilder(const NavGeometry& geometry, const NavBuildSettings& settings);
    // On a grid fixed before (a mesh's layout): its origin, the top of its columns and its size.
    NavTileBuilder(const NavGeometry& geometry, const NavBuildSettings& settings, glm::vec3 origin, float yMax,
                   int tilesX, int tilesZ);

    glm::vec3 origin() const { return origin_; }
    float yMax() const { return boundsMax_.y; }
    float tileWorldSize() const;
    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }

    // Tile data owned by the caller (free with dtFree unless handed to dtNavMesh with
    // DT_TILE_FREE_DATA). False with `error` set when Recast itself failed.
    bool build(int tx, int tz, unsigned char*& data, int& dataSize, std::string& error) const;

    // Builds every tile of the grid on up to `threads` worker threads, in grid order.
    bool buildAll(std::vector<NavTileBlob>& tiles, int threads, std::string& error) const;
    // The same for the listed tiles only.
    bool buildSome(const std::vector<std::pair<int, int>>& which, std::vector<NavTileBlob>& tiles, int threads,
                   std::string& error) const;

private:
    void classifyTriangles();
    void bucketTriangles();

    const NavGeometry& geometry_;
    const NavBuildSettings& settings_;
    std::vector<unsigned char> areas_;  // per triangle, slope-checked Recast area ids
    // Triangles per tile (with its border), so a tile does not scan the whole city.
    std::vector<std::vector<int>> tileTriangles_;
    glm::vec3 origin_, boundsMax_;
    int tilesX_ = 0, tilesZ_ = 0;
};

} // namespace cf
