#include "engine/nav/NavTileBuilder.h"

#include <cmath>
#include <memory>

#include <Recast.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/nav/NavMesh.h"

namespace cf {
namespace {

template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Our area a (0..61) is Recast area a + 1: Recast reserves 0 for "not walkable".
unsigned char recastArea(int area) { return static_cast<unsigned char>(area + 1); }

struct TileConfig {
    rcConfig cfg{};
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
};

TileConfig makeConfig(const NavBuildSettings& s) {
    TileConfig t;
    rcConfig& c = t.cfg;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    c.maxEdgeLen = static_cast<int>(12.f / s.cellSize);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    c.tileSize = s.tileSize;
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.width;
    c.detailSampleDist = s.cellSize * 6.f;
    c.detailSampleMaxError = s.cellHeight;
    t.walkableHeight = c.walkableHeight;
    t.walkableClimb = c.walkableClimb;
    t.walkableRadius = c.walkableRadius;
    return t;
}

} // namespace

NavTileBuilder::NavTileBuilder(const NavGeometry& geometry, const NavBuildSettings& settings)
    : geometry_(geometry), settings_(settings), origin_(geometry.boundsMin()), boundsMax_(geometry.boundsMax()) {
    const float cosSlope = std::cos(glm::radians(settings.agentMaxSlope));
    areas_.resize(static_cast<std::size_t>(geometry.triangleCount()), RC_NULL_AREA);
    for (int t = 0; t < geometry.triangleCount(); ++t) {
        const int area = geometry.areas[static_cast<std::size_t>(t)];
        if (area == NavGeometry::blocked) continue;
        const glm::vec3& a = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t])];
        const glm::vec3& b = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t + 1])];
        const glm::vec3& c = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 0.f && n.y / len > cosSlope) areas_[static_cast<std::size_t>(t)] = recastArea(area);
    }
    const float size = tileWorldSize();
    tilesX_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.x - origin_.x) / size)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.z - origin_.z) / size)));
}

float NavTileBuilder::tileWorldSize() const { return static_cast<float>(settings_.tileSize) * settings_.cellSize; }

bool NavTileBuilder::build(int tx, int tz, unsigned char*& data, int& dataSize, std::string& error) const {
    data = nullptr;
    dataSize = 0;
    TileConfig tc = makeConfig(settings_);
    rcConfig& cfg = tc.cfg;
    const float size = tileWorldSize();
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = origin_.x + static_cast<float>(tx) * size - border;
    cfg.bmin[1] = origin_.y;
    cfg.bmin[2] = origin_.z + static_cast<float>(tz) * size - border;
    cfg.bmax[0] = origin_.x + static_cast<float>(tx + 1) * size + border;
    cfg.bmax[1] = boundsMax_.y;
    cfg.bmax[2] = origin_.z + static_cast<float>(tz + 1) * size + border;

    // Only triangles that reach into this tile (with its border) are rasterised.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int t = 0; t < geometry_.triangleCount(); ++t) {
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = geometry_.vertices[static_cast<std::size_t>(geometry_.indices[3 * t + k])];
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        if (hi.x < cfg.bmin[0] || lo.x > cfg.bmax[0] || hi.z < cfg.bmin[2] || lo.z > cfg.bmax[2]) continue;
        tris.insert(tris.end(), geometry_.indices.begin() + 3 * t, geometry_.indices.begin() + 3 * t + 3);
        areas.push_back(areas_[static_cast<std::size_t>(t)]);
    }
    if (tris.empty()) return true;

    rcContext ctx(false);
    auto fail = [&](const char* step) {
        error = "navmesh tile " + std::to_string(tx) + "," + std::to_string(tz) + ": " + step + " failed";
        return false;
    };

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    const float* verts = &geometry_.vertices.front().x;
    if (!rcRasterizeTriangles(&ctx, verts, static_cast<int>(geometry_.vertices.size()), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterise");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    // Erosion keeps agent centres a radius away from walls and blocked geometry.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    if (cset->nconts == 0) return true;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    if (pmesh->npolys == 0) return true;
    if (pmesh->nverts >= 0xffff) return fail("vertex limit of a tile (use a smaller tileSize)");

    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = static_cast<unsigned short>(navAreaBit(pmesh->areas[i] - 1));

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = settings_.agentHeight;
    params.walkableRadius = settings_.agentRadius;
    params.walkableClimb = settings_.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("tile data");
    return true;
}

} // namespace cf
