/*
 * Turns triangles into Detour navigation tiles by way of Recast's voxel steps. The constructors
 * fix the tile grid, give each triangle a walkable or null area and sort the triangles into
 * per-tile buckets. After that the build methods are const and only read this shared data, which
 * lets buildSome run build for several tiles at once. build produces one tile's bytes from its
 * bucket, and buildSome copies them into the caller's blobs and picks the error to report.
 */
#include "engine/nav/NavTileBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include <Recast.h>
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/nav/NavMesh.h"

namespace cf {
namespace {

// Recast objects have to go back through Recast's own free functions; with this deleter every
// early return in build releases what it holds.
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
    // The edge limit is 12 world units expressed in cells, so it stays the same length when the
    // cell size changes.
    c.maxEdgeLen = static_cast<int>(12.f / s.cellSize);
    c.maxSimplificationError = 1.3f;
    // Region sizes are in cells: isolated regions under 64 cells are dropped, and those under 400
    // are merged into a neighbour where possible.
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    c.tileSize = s.tileSize;
    // Erosion eats walkableRadius cells in from the edge of the raster. The border has to be wider
    // than that, or the false edge would reach into the tile and open gaps between neighbours.
    c.borderSize = c.walkableRadius + 3;
    // The raster covers the tile plus a border on both sides: a tile of 48 cells with a border of
    // 5 is 58 cells wide.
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
    const float size = tileWorldSize();
    // Rounding up covers the last partial tile: an extent of 100 with tiles of 14.4 gives 6.94 and
    // so 7 tiles. Geometry with no width still gets one.
    tilesX_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.x - origin_.x) / size)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.z - origin_.z) / size)));
    classifyTriangles();
    bucketTriangles();
}

// Takes the grid from the caller instead of the geometry, so that tiles rebuilt from part of a
// scene line up with an existing mesh. Of boundsMax_ only y is set to a real limit, as the build
// reads nothing else from it.
NavTileBuilder::NavTileBuilder(const NavGeometry& geometry, const NavBuildSettings& settings, glm::vec3 origin,
                               float yMax, int tilesX, int tilesZ)
    : geometry_(geometry), settings_(settings), origin_(origin), boundsMax_(origin), tilesX_(tilesX), tilesZ_(tilesZ) {
    boundsMax_.y = yMax;
    classifyTriangles();
    bucketTriangles();
}

void NavTileBuilder::classifyTriangles() {
    const float cosSlope = std::cos(glm::radians(settings_.agentMaxSlope));
    // Blocked, too steep and degenerate triangles keep the null area. They are still rasterised
    // later, so they obstruct without being walkable.
    areas_.resize(static_cast<std::size_t>(geometry_.triangleCount()), RC_NULL_AREA);
    for (int t = 0; t < geometry_.triangleCount(); ++t) {
        const int area = geometry_.areas[static_cast<std::size_t>(t)];
        if (area == NavGeometry::blocked) continue;
        const glm::vec3& a = geometry_.vertices[static_cast<std::size_t>(geometry_.indices[3 * t])];
        const glm::vec3& b = geometry_.vertices[static_cast<std::size_t>(geometry_.indices[3 * t + 1])];
        const glm::vec3& c = geometry_.vertices[static_cast<std::size_t>(geometry_.indices[3 * t + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // n.y / len is the cosine of the slope, so a larger value means flatter ground. With a 45
        // degree limit (0.707) a 30 degree slope passes at 0.866 and a 60 degree one fails at 0.5;
        // faces pointing down are negative and fail too. The length test keeps zero-area triangles
        // from dividing by zero.
        if (len > 0.f && n.y / len > cosSlope) areas_[static_cast<std::size_t>(t)] = recastArea(area);
    }
}

namespace {

struct TileBox {
    float x0, z0, x1, z1;
};

// The rasterised box of tile (tx, tz), border included: the one expression both the bucketing
// and the tile build use, so a tile sees exactly the triangles it always saw.
TileBox tileBox(glm::vec3 origin, float size, float border, int tx, int tz) {
    // With origin 0, size 14.4 and border 1.5, tile 1 runs from 12.9 to 30.3 and tile 0 ends at
    // 15.9, so neighbours overlap by two borders.
    return {origin.x + static_cast<float>(tx) * size - border, origin.z + static_cast<float>(tz) * size - border,
            origin.x + static_cast<float>(tx + 1) * size + border, origin.z + static_cast<float>(tz + 1) * size + border};
}

} // namespace

// A triangle goes into the bucket of each tile whose bordered box it touches, so one near an edge
// lands in several. Indices are added in rising order, which keeps a tile's input independent of
// thread timing.
void NavTileBuilder::bucketTriangles() {
    const TileConfig tc = makeConfig(settings_);
    const float size = tileWorldSize();
    const float border = static_cast<float>(tc.cfg.borderSize) * tc.cfg.cs;
    tileTriangles_.assign(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesZ_), {});
    auto clampX = [&](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, tilesX_ - 1); };
    auto clampZ = [&](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, tilesZ_ - 1); };
    for (int t = 0; t < geometry_.triangleCount(); ++t) {
        // The inverted infinite box makes the first vertex set both corners.
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = geometry_.vertices[static_cast<std::size_t>(geometry_.indices[3 * t + k])];
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // A generous candidate range (one tile either way), then the exact test.
        const int x0 = clampX((lo.x - origin_.x - border) / size - 1.f), x1 = clampX((hi.x - origin_.x + border) / size + 1.f);
        const int z0 = clampZ((lo.z - origin_.z - border) / size - 1.f), z1 = clampZ((hi.z - origin_.z + border) / size + 1.f);
        for (int tz = z0; tz <= z1; ++tz)
            for (int tx = x0; tx <= x1; ++tx) {
                const TileBox b = tileBox(origin_, size, border, tx, tz);
                // The comparisons are strict, so a triangle that just touches the box is kept.
                if (hi.x < b.x0 || lo.x > b.x1 || hi.z < b.z0 || lo.z > b.z1) continue;
                // Buckets are stored row by row, x running fastest; build must use the same
                // formula to find its own.
                tileTriangles_[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tilesX_) +
                               static_cast<std::size_t>(tx)]
                    .push_back(t);
            }
    }
}

bool NavTileBuilder::buildAll(std::vector<NavTileBlob>& tiles, int threads, std::string& error) const {
    std::vector<std::pair<int, int>> all;
    all.reserve(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesZ_));
    for (int tz = 0; tz < tilesZ_; ++tz)
        for (int tx = 0; tx < tilesX_; ++tx) all.emplace_back(tx, tz);
    return buildSome(all, tiles, threads, error);
}

bool NavTileBuilder::buildSome(const std::vector<std::pair<int, int>>& which, std::vector<NavTileBlob>& tiles,
                               int threads, std::string& error) const {
    // Results and errors get a slot per tile before any thread starts. A worker writes only to the
    // slot it has claimed and the vectors do not grow, so no lock is needed.
    tiles.assign(which.size(), {});
    std::vector<std::string> errors(which.size());
    std::atomic<std::size_t> next{0};
    // Tiles after the first failure are skipped; the ones before it still finish, so the error
    // is the one a tile-by-tile build would have stopped at.
    std::atomic<std::size_t> firstFailure{which.size()};
    auto work = [&] {
        // The atomic increment hands out each index once, so a slow tile holds up one worker while
        // the others carry on.
        for (std::size_t i = next++; i < which.size(); i = next++) {
            if (i > firstFailure) continue;
            unsigned char* data = nullptr;
            int size = 0;
            NavTileBlob& tile = tiles[i];
            tile.x = which[i].first;
            tile.z = which[i].second;
            if (!build(tile.x, tile.z, data, size, errors[i])) {
                std::size_t seen = firstFailure;
                // Lowers firstFailure to the smallest failing index. If tile 7 fails and then tile
                // 4, 4 replaces 7; the other way round, 7 finds the smaller value and leaves it. A
                // failed exchange reloads seen, so the test is made against the current value.
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
                continue;
            }
            // An empty tile is a success too: its blob keeps the coordinates and has no bytes.
            // Detour allocated the buffer, so it is copied out and given back through dtFree.
            if (data) tile.data.assign(data, data + size);
            dtFree(data);
        }
    };
    // There is no use in more workers than tiles: 8 threads for 3 tiles gives 3, two in the pool
    // and the calling thread as the third. An empty list still gives 1.
    const int workers = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(1, which.size())));
    std::vector<std::thread> pool;
    try {
        for (int w = 1; w < workers; ++w) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No threads to be had (a build without them): the ones running, or this one, do it all.
    }
    work();
    // The slots may be read only after every worker has stopped.
    for (std::thread& t : pool) t.join();
    for (const std::string& e : errors)
        if (!e.empty()) {
            error = e;  // the first failing tile in order, as a one-by-one build reports it
            return false;
        }
    return true;
}

float NavTileBuilder::tileWorldSize() const { return static_cast<float>(settings_.tileSize) * settings_.cellSize; }

// Returns true with null data when the tile has nothing to walk on, and false with an error when a
// step fails. Callers must therefore check data as well as the result.
bool NavTileBuilder::build(int tx, int tz, unsigned char*& data, int& dataSize, std::string& error) const {
    data = nullptr;
    dataSize = 0;
    TileConfig tc = makeConfig(settings_);
    rcConfig& cfg = tc.cfg;
    const float size = tileWorldSize();
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    const TileBox box = tileBox(origin_, size, border, tx, tz);
    cfg.bmin[0] = box.x0;
    // The tiles share one bottom height, so their voxel layers line up and surfaces meet at tile
    // borders.
    cfg.bmin[1] = origin_.y;
    cfg.bmin[2] = box.z0;
    cfg.bmax[0] = box.x1;
    cfg.bmax[1] = boundsMax_.y;
    cfg.bmax[2] = box.z1;
    // Coordinates outside the grid count as empty tiles. The test has to come before the bucket
    // lookup, which would read out of range.
    if (tx < 0 || tz < 0 || tx >= tilesX_ || tz >= tilesZ_) return true;

    // Only triangles that reach into this tile (with its border) are rasterised.
    const std::vector<int>& mine =
        tileTriangles_[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tilesX_) + static_cast<std::size_t>(tx)];
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(mine.size() * 3);
    areas.reserve(mine.size());
    for (const int t : mine) {
        // The copied indices still point into the full vertex array, so the whole of it is passed
        // on below. tris holds three entries for each one in areas.
        tris.insert(tris.end(), geometry_.indices.begin() + 3 * t, geometry_.indices.begin() + 3 * t + 3);
        areas.push_back(areas_[static_cast<std::size_t>(t)]);
    }
    if (tris.empty()) return true;

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    auto fail = [&](const char* step) {
        error = "navmesh tile " + std::to_string(tx) + "," + std::to_string(tz) + ": " + step + " failed";
        return false;
    };

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // The vertices are read as a flat run of floats, three to a vertex. front() is valid because
    // tris is not empty here.
    const float* verts = &geometry_.vertices.front().x;
    if (!rcRasterizeTriangles(&ctx, verts, static_cast<int>(geometry_.vertices.size()), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterise");
    // This filter goes first because it can make spans walkable again, such as the top of a low
    // kerb. The two after it then take away spans beside a drop higher than the climb and spans
    // without headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // The compact form has what the later steps need, so the larger solid one is released early to
    // keep peak memory down.
    solid.reset();
    // Erosion keeps agent centres a radius away from walls and blocked geometry.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
    // The region step grows its regions from this distance field, so it must be built first, and
    // after erosion has settled what is walkable.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    // Ground may exist and still leave no contour, for example when erosion removes a narrow
    // strip; that is an empty tile, not an error.
    if (cset->nconts == 0) return true;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    if (pmesh->npolys == 0) return true;
    // Detour refers to vertices with 16-bit indices and keeps 0xffff as a marker, so a tile has to
    // stay below that count.
    if (pmesh->nverts >= 0xffff) return fail("vertex limit of a tile (use a smaller tileSize)");

    // Taking 1 off undoes recastArea: ground of area 3 is stored as 4 and gets the flag for area
    // 3, which queries compare with their area mask.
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
    // Detour wants the agent's measures in world units, so these come from the settings and not
    // from the voxel counts in cfg.
    params.walkableHeight = settings_.agentHeight;
    params.walkableRadius = settings_.agentRadius;
    params.walkableClimb = settings_.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it runs along world z.
    params.tileY = tz;
    // The polygon mesh's bounds leave out the border, while cfg's include it, so the tile is
    // placed by the former.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer belongs to the caller, who has to release it with dtFree.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("tile data");
    return true;
}

} // namespace cf
