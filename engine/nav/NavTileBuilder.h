#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavGeometry.h"

namespace cf {

struct NavBuildSettings;

// Recast's voxel pipeline for one tile of the mesh, returning Detour tile data (empty when the
// tile holds nothing walkable). Internal to NavMesh::build.
class NavTileBuilder {
public:
    NavTileBuilder(const NavGeometry& geometry, const NavBuildSettings& settings);

    glm::vec3 origin() const { return origin_; }
    float tileWorldSize() const;
    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }

    // Tile data owned by the caller (free with dtFree unless handed to dtNavMesh with
    // DT_TILE_FREE_DATA). False with `error` set when Recast itself failed.
    bool build(int tx, int tz, unsigned char*& data, int& dataSize, std::string& error) const;

private:
    const NavGeometry& geometry_;
    const NavBuildSettings& settings_;
    std::vector<unsigned char> areas_;  // per triangle, slope-checked Recast area ids
    glm::vec3 origin_, boundsMax_;
    int tilesX_ = 0, tilesZ_ = 0;
};

} // namespace cf
