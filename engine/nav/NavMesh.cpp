#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>

#include "engine/nav/NavTileBuilder.h"

namespace cf {
namespace {

constexpr int maxQueryNodes = 4096;
constexpr int maxPathPolys = 1024;
constexpr int maxCorners = 256;

dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    return filter;
}

bool sane(const NavBuildSettings& s, std::string& error) {
    const bool ok = s.cellSize > 0.f && s.cellHeight > 0.f && s.agentHeight > 0.f && s.agentRadius >= 0.f &&
                    s.agentMaxClimb >= 0.f && s.agentMaxSlope > 0.f && s.agentMaxSlope < 90.f && s.tileSize >= 8 &&
                    s.tileSize <= 1024;
    if (!ok) error = "navmesh settings out of range (sizes must be positive, slope below 90 degrees, tile 8..1024 cells)";
    return ok;
}

} // namespace

float NavPath::length() const {
    float sum = 0.f;
    for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string& error) {
    error.clear();
    if (!sane(settings, error)) return nullptr;
    if (geometry.empty()) {
        error = "navmesh: no walkable geometry";
        return nullptr;
    }
    const NavTileBuilder tiles(geometry, settings);
    const int tileCount = tiles.tilesX() * tiles.tilesZ();
    // Detour packs tile and polygon indices into 22 bits of a 32-bit reference.
    const int tileBits = std::min(static_cast<int>(std::bit_width(std::bit_ceil(static_cast<unsigned>(tileCount))) - 1), 14);
    if ((1 << tileBits) < tileCount) {
        error = "navmesh: the walkable area needs " + std::to_string(tileCount) +
                " tiles, more than a mesh can hold; raise tileSize";
        return nullptr;
    }

    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = settings;
    nav->mesh_.reset(dtAllocNavMesh());
    nav->query_.reset(dtAllocNavMeshQuery());
    if (!nav->mesh_ || !nav->query_) {
        error = "navmesh: out of memory";
        return nullptr;
    }
    dtNavMeshParams params{};
    const glm::vec3 origin = tiles.origin();
    params.orig[0] = origin.x;
    params.orig[1] = origin.y;
    params.orig[2] = origin.z;
    params.tileWidth = tiles.tileWorldSize();
    params.tileHeight = tiles.tileWorldSize();
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (dtStatusFailed(nav->mesh_->init(&params))) {
        error = "navmesh: could not initialise the mesh";
        return nullptr;
    }

    int built = 0;
    for (int tz = 0; tz < tiles.tilesZ(); ++tz) {
        for (int tx = 0; tx < tiles.tilesX(); ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            if (!tiles.build(tx, tz, data, size, error)) return nullptr;
            if (!data) continue;
            if (dtStatusFailed(nav->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                error = "navmesh: could not add tile " + std::to_string(tx) + "," + std::to_string(tz);
                return nullptr;
            }
            ++built;
        }
    }
    if (built == 0) {
        error = "navmesh: nothing walkable (surfaces too small, too steep or too low for the agent)";
        return nullptr;
    }
    if (dtStatusFailed(nav->query_->init(nav->mesh_.get(), maxQueryNodes))) {
        error = "navmesh: could not initialise queries";
        return nullptr;
    }
    return nav;
}

int NavMesh::polygonCount() const {
    int count = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, glm::vec3 extents, int areaMask) const {
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &extents.x, &filter, &ref, nearest)) || !ref)
        return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

NavPath NavMesh::findPath(glm::vec3 from, glm::vec3 to, int areaMask) const {
    NavPath path;
    const dtQueryFilter filter = filterFor(areaMask);
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, extents, &filter, &startRef, start)) || !startRef) return path;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, extents, &filter, &endRef, end)) || !endRef) return path;

    std::vector<dtPolyRef> polys(maxPathPolys);
    int polyCount = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, maxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return path;
    float target[3] = {end[0], end[1], end[2]};
    const bool reached = polys[static_cast<std::size_t>(polyCount - 1)] == endRef;
    if (!reached)  // walk to the closest point of the last polygon we could reach
        query_->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], end, target, nullptr);

    std::vector<float> corners(maxCorners * 3);
    int cornerCount = 0;
    query_->findStraightPath(start, target, polys.data(), polyCount, corners.data(), nullptr, nullptr, &cornerCount,
                             maxCorners);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[static_cast<std::size_t>(3 * i)], corners[static_cast<std::size_t>(3 * i + 1)],
                                  corners[static_cast<std::size_t>(3 * i + 2)]);
    path.complete = reached && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    return path;
}

} // namespace cf
