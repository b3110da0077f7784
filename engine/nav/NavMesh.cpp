/*
 * Turns triangle geometry into a tiled Detour navmesh, answers point and path queries on it, and
 * swaps tiles when geometry changes. A full build checks the settings, derives the tile grid,
 * builds blobs on worker threads and passes them to the same loader that takes blobs built
 * earlier. A partial update finds the tiles a changed box reaches, builds their blobs without
 * touching a mesh, then replaces them in place. Both routes need the same layout, because a tile's
 * coordinates only have meaning relative to its origin and size.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>

#include "engine/nav/NavTileBuilder.h"

namespace cf {
namespace {

// Search nodes the query may use at once; a search that runs out ends with a partial path instead
// of failing.
constexpr int maxQueryNodes = 4096;
// A longer polygon corridor is cut at this length, keeping its beginning, so findPath then reports
// an incomplete path.
constexpr int maxPathPolys = 1024;
constexpr int maxCorners = 256;

dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter filter;
    // Detour's flags are 16 bits wide, so allNavAreas (-1) becomes 0xffff. A polygon passes when
    // it shares at least one bit with the mask; a mask of 0 therefore matches nothing.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    return filter;
}

// The city's tiles are independent: build them side by side, leaving cores to the rest of the
// machine.
int workerThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

// The size a tile's header says its data has (Detour's own layout): a blob of another size is
// not one Detour wrote, and Detour would read past it.
bool sizeMatchesHeader(const dtMeshHeader& h, std::size_t size) {
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    // Negative counts must go before the sizes are summed: converted to size_t they would become
    // enormous.
    if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return false;
    // Detour pads each section of a tile to a multiple of 4 bytes: 5 bytes would take 8, while 8
    // stay 8.
    auto part = [](std::size_t each, int count) {
        const std::size_t bytes = each * static_cast<std::size_t>(count);
        return (bytes + 3) & ~std::size_t{3};
    };
    const std::size_t expected = part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, h.vertCount) +
                                 part(sizeof(dtPoly), h.polyCount) + part(sizeof(dtLink), h.maxLinkCount) +
                                 part(sizeof(dtPolyDetail), h.detailMeshCount) +
                                 part(sizeof(float) * 3, h.detailVertCount) + part(4, h.detailTriCount) +
                                 part(sizeof(dtBVNode), h.bvNodeCount) +
                                 part(sizeof(dtOffMeshConnection), h.offMeshConCount);
    return expected == size;
}

bool sane(const NavBuildSettings& s, std::string& error) {
    // Each test is written as a condition that must hold, so a NaN setting fails as well.
    const bool ok = s.cellSize > 0.f && s.cellHeight > 0.f && s.agentHeight > 0.f && s.agentRadius >= 0.f &&
                    s.agentMaxClimb >= 0.f && s.agentMaxSlope > 0.f && s.agentMaxSlope < 90.f && s.tileSize >= 8 &&
                    s.tileSize <= 1024;
    if (!ok) error = "navmesh settings out of range (sizes must be positive, slope below 90 degrees, tile 8..1024 cells)";
    return ok;
}

} // namespace

float NavPath::length() const {
    float sum = 0.f;
    // Starting at 1 pairs each corner with the one before it; a path of no corners or one has
    // length 0.
    for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

// The deleters and the destructor live here because the header only forward-declares the Detour
// types. Members are destroyed in reverse order, so the query goes before the mesh it points to.
void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
NavMesh::~NavMesh() = default;

bool NavMesh::layoutFor(const NavGeometry& geometry, const NavBuildSettings& settings, NavMeshLayout& layout,
                        std::string& error) {
    const glm::vec3 lo = geometry.boundsMin(), hi = geometry.boundsMax();
    // Divides by this size below, so the settings need a positive tileSize and cellSize; build
    // checks them first. The defaults give 64 * 0.25 = 16 world units per tile.
    const float size = static_cast<float>(settings.tileSize) * settings.cellSize;
    layout.origin = lo;
    layout.yMax = hi.y;
    layout.tileSize = size;
    // Rounded up so the last, partly filled tile is kept: 100 units at 16 per tile is 6.25, hence
    // 7 tiles. The minimum of 1 covers geometry with no extent along an axis.
    layout.tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / size)));
    layout.tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / size)));
    const int tileCount = layout.tilesX * layout.tilesZ;
    // Detour packs tile and polygon indices into 22 bits of a 32-bit reference.
    const int tileBits = std::min(static_cast<int>(std::bit_width(std::bit_ceil(static_cast<unsigned>(tileCount))) - 1), 14);
    // For 7 x 7 = 49 tiles, the next power of two is 64, so tileBits is 6. The cap of 14 bits
    // allows 16384 tiles, and a larger grid is refused here.
    if ((1 << tileBits) < tileCount) {
        error = "navmesh: the walkable area needs " + std::to_string(tileCount) +
                " tiles, more than a mesh can hold; raise tileSize";
        return false;
    }
    layout.maxTiles = 1 << tileBits;
    // Tiles and polygons share the 22 bits: 6 tile bits leave 16, or 65536 polygons per tile,
    // while 14 leave only 256. The other 10 bits hold the salt that tells a reused tile slot from
    // its former content.
    layout.maxPolys = 1 << (22 - tileBits);
    return true;
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string& error, std::vector<NavTileBlob>* tilesOut) {
    error.clear();
    if (!sane(settings, error)) return nullptr;
    if (geometry.empty()) {
        error = "navmesh: no walkable geometry";
        return nullptr;
    }
    NavMeshLayout layout;
    if (!layoutFor(geometry, settings, layout, error)) return nullptr;
    const NavTileBuilder builder(geometry, settings, layout.origin, layout.yMax, layout.tilesX, layout.tilesZ);
    std::vector<NavTileBlob> tiles;
    if (!builder.buildAll(tiles, workerThreads(), error)) return nullptr;
    // Tiles with nothing walkable are dropped before loading, so tilesOut does not list them
    // either.
    std::erase_if(tiles, [](const NavTileBlob& t) { return t.data.empty(); });
    auto nav = fromTiles(layout, settings, tiles, error);
    // Moving the blobs out is fine at this point because addTile gave the mesh its own copies. On
    // failure tilesOut is left as it was.
    if (nav && tilesOut) *tilesOut = std::move(tiles);
    return nav;
}

std::unique_ptr<NavMesh> NavMesh::empty(const NavMeshLayout& layout, const NavBuildSettings& settings,
                                        std::string& error) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = settings;
    nav->layout_ = layout;
    nav->mesh_.reset(dtAllocNavMesh());
    nav->query_.reset(dtAllocNavMeshQuery());
    if (!nav->mesh_ || !nav->query_) {
        error = "navmesh: out of memory";
        return nullptr;
    }
    dtNavMeshParams params{};
    params.orig[0] = layout.origin.x;
    params.orig[1] = layout.origin.y;
    params.orig[2] = layout.origin.z;
    params.tileWidth = layout.tileSize;
    // Detour calls the tile's extent along z its height; tiles are square, so both take the same
    // value.
    params.tileHeight = layout.tileSize;
    params.maxTiles = layout.maxTiles;
    params.maxPolys = layout.maxPolys;
    // The layout may come from a caller of fromTiles instead of layoutFor, so its limits are
    // checked before Detour sees them. The query stays uninitialised here; fromTiles does that
    // after loading.
    if (layout.maxTiles <= 0 || layout.maxPolys <= 0 || dtStatusFailed(nav->mesh_->init(&params))) {
        error = "navmesh: could not initialise the mesh";
        return nullptr;
    }
    return nav;
}

bool NavMesh::addTile(const NavTileBlob& tile, std::string& error) {
    auto fail = [&] {
        error = "navmesh: could not add tile " + std::to_string(tile.x) + "," + std::to_string(tile.z);
        return false;
    };
    // Detour reads the header in place: a blob too small for one is not a tile.
    if (tile.data.size() < sizeof(dtMeshHeader) || tile.data.size() > static_cast<std::size_t>(INT32_MAX)) return fail();
    const int size = static_cast<int>(tile.data.size());
    // The mesh takes ownership of its tile data, writes links into it and frees it with dtFree. It
    // therefore needs a copy from Detour's allocator, which also leaves the caller's blob
    // unchanged.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
    if (!data) return fail();
    std::memcpy(data, tile.data.data(), tile.data.size());
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
    // The size check comes first, before the header's other fields are relied on, and Detour's
    // addTile last, because ownership passes only when it succeeds. In every failing case the
    // buffer is still ours to free. Header y is the grid's z, and a place already taken on the
    // same layer is refused.
    if (!sizeMatchesHeader(*header, tile.data.size()) || header->x != tile.x || header->y != tile.z || mesh_->getTileAt(tile.x, tile.z, header->layer) ||
        dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return fail();
    }
    return true;
}

std::unique_ptr<NavMesh> NavMesh::fromTiles(const NavMeshLayout& layout, const NavBuildSettings& settings,
                                            const std::vector<NavTileBlob>& tiles, std::string& error) {
    error.clear();
    auto nav = empty(layout, settings, error);
    if (!nav) return nullptr;
    int added = 0;
    for (const NavTileBlob& tile : tiles) {
        if (tile.data.empty()) continue;
        // One refused tile discards the whole mesh, so a caller gets every non-empty tile or
        // nothing. Two blobs for the same place and layer fail this way.
        if (!nav->addTile(tile, error)) return nullptr;
        ++added;
    }
    if (added == 0) {
        error = "navmesh: nothing walkable (surfaces too small, too steep or too low for the agent)";
        return nullptr;
    }
    if (dtStatusFailed(nav->query_->init(nav->mesh_.get(), maxQueryNodes))) {
        error = "navmesh: could not initialise queries";
        return nullptr;
    }
    return nav;
}

namespace {

// Both ends are inclusive, and the default of 0 to -1 is the empty range.
struct TileRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool empty() const { return x1 < x0 || z1 < z0; }
};

// A tile rasterises a border of its neighbours' cells too: it is touched by what comes within
// that border, which the reach (a radius and a few cells) covers.
float borderReach(const NavBuildSettings& s) { return s.agentRadius + 4.f * s.cellSize; }

TileRange tilesTouching(const NavBuildSettings& settings, const NavMeshLayout& layout, glm::vec3 lo, glm::vec3 hi) {
    TileRange r;
    if (!(layout.tileSize > 0.f) || layout.tilesX <= 0 || layout.tilesZ <= 0) return r;
    const float reach = borderReach(settings);
    const float x0 = (lo.x - reach - layout.origin.x) / layout.tileSize, x1 = (hi.x + reach - layout.origin.x) / layout.tileSize;
    const float z0 = (lo.z - reach - layout.origin.z) / layout.tileSize, z1 = (hi.z + reach - layout.origin.z) / layout.tileSize;
    // The negated test also catches NaN, for which each comparison is false. It works on
    // fractional tile coordinates: with 16-unit tiles, x = 24 from the origin is 1.5.
    if (!(x1 >= 0.f && z1 >= 0.f && x0 < static_cast<float>(layout.tilesX) && z0 < static_cast<float>(layout.tilesZ)))
        return r;  // wholly outside the mesh (or not a number)
    // With the default settings the reach is 0.5 + 4 * 0.25 = 1.5. A box from x = 17 to 20, origin
    // 0, spans 15.5 to 21.5, or 0.97 to 1.34 tiles: tile 0 is included although the box lies
    // wholly in tile 1.
    r.x0 = std::max(0, static_cast<int>(std::floor(x0)));
    r.z0 = std::max(0, static_cast<int>(std::floor(z0)));
    r.x1 = std::min(layout.tilesX - 1, static_cast<int>(std::floor(x1)));
    r.z1 = std::min(layout.tilesZ - 1, static_cast<int>(std::floor(z1)));
    return r;
}

} // namespace

void NavMesh::regionOfTilesTouching(const NavBuildSettings& settings, const NavMeshLayout& layout, glm::vec3& lo,
                                    glm::vec3& hi) {
    const TileRange r = tilesTouching(settings, layout, lo, hi);
    // A box that reaches no tile leaves lo and hi as they were passed in.
    if (r.empty()) return;
    const float reach = borderReach(settings);
    lo.x = layout.origin.x + static_cast<float>(r.x0) * layout.tileSize - reach;
    lo.z = layout.origin.z + static_cast<float>(r.z0) * layout.tileSize - reach;
    // The last tile is inclusive, so its far edge is at x1 + 1. Tiles 0 to 1 of 16 units with a
    // reach of 1.5 give -1.5 to 33.5.
    hi.x = layout.origin.x + static_cast<float>(r.x1 + 1) * layout.tileSize + reach;
    hi.z = layout.origin.z + static_cast<float>(r.z1 + 1) * layout.tileSize + reach;
    // Tiles are chosen by x and z alone and cover the full height, so geometry at any y belongs to
    // the region.
    lo.y = -INFINITY;
    hi.y = INFINITY;
}

bool NavMesh::buildTilesTouching(const NavGeometry& geometry, const NavBuildSettings& settings,
                                 const NavMeshLayout& layout, glm::vec3 lo, glm::vec3 hi,
                                 std::vector<NavTileBlob>& tiles, std::string& error) {
    tiles.clear();
    if (!(layout.tileSize > 0.f)) {
        error = "navmesh: no layout to rebuild tiles in";
        return false;
    }
    const TileRange r = tilesTouching(settings, layout, lo, hi);
    // Reaching no tile counts as success with an empty list, which replaceTiles then treats as no
    // change.
    if (r.empty()) return true;
    std::vector<std::pair<int, int>> which;
    for (int tz = r.z0; tz <= r.z1; ++tz)
        for (int tx = r.x0; tx <= r.x1; ++tx) which.emplace_back(tx, tz);
    if (geometry.empty()) {  // nothing left there: the tiles go
        // An empty blob is an instruction to replaceTiles: remove the tile at this place and add
        // nothing.
        for (const auto& [x, z] : which) tiles.push_back(NavTileBlob{x, z, {}});
        return true;
    }
    // The grid comes from the stored layout, not from the bounds of this geometry, which may cover
    // just the changed region; otherwise the new tiles would be shifted against their neighbours.
    const NavTileBuilder builder(geometry, settings, layout.origin, layout.yMax, layout.tilesX, layout.tilesZ);
    return builder.buildSome(which, tiles, workerThreads(), error);
}

bool NavMesh::replaceTiles(const std::vector<NavTileBlob>& tiles, std::string& error) {
    bool ok = true;
    for (const NavTileBlob& tile : tiles) {
        // The old tile has to go first, since addTile refuses an occupied place. Passing null for
        // the outputs lets Detour free the data it owns.
        if (const dtTileRef ref = mesh_->getTileRefAt(tile.x, tile.z, 0)) mesh_->removeTile(ref, nullptr, nullptr);
        // A failure does not stop the loop: the remaining tiles are still swapped, the failed
        // place stays empty, and error names the last tile that failed.
        if (!tile.data.empty() && !addTile(tile, error)) ok = false;
    }
    return ok;
}

int NavMesh::polygonCount() const {
    int count = 0;
    // The const reference selects Detour's public getTile; its non-const overload is private.
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // The loop visits all slots, and an unused one has no header.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, glm::vec3 extents, int areaMask) const {
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a reference of 0 when the box holds no matching polygon, so both
    // the status and the reference are tested.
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
    // Both ends are snapped to the mesh first, and the path runs between the snapped points, not
    // the ones passed in.
    if (dtStatusFailed(query_->findNearestPoly(&from.x, extents, &filter, &startRef, start)) || !startRef) return path;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, extents, &filter, &endRef, end)) || !endRef) return path;

    std::vector<dtPolyRef> polys(maxPathPolys);
    int polyCount = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, maxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return path;
    float target[3] = {end[0], end[1], end[2]};
    // When the goal cannot be reached, Detour still succeeds and returns the corridor to the
    // polygon it found nearest the goal, so the last polygon shows whether the goal was reached.
    const bool reached = polys[static_cast<std::size_t>(polyCount - 1)] == endRef;
    if (!reached)  // walk to the closest point of the last polygon we could reach
        query_->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], end, target, nullptr);

    std::vector<float> corners(maxCorners * 3);
    int cornerCount = 0;
    // Pulls the polygon corridor tight into corner points. The target must lie on the corridor's
    // last polygon, which is why it was moved above. At most maxCorners points are written.
    query_->findStraightPath(start, target, polys.data(), polyCount, corners.data(), nullptr, nullptr, &cornerCount,
                             maxCorners);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[static_cast<std::size_t>(3 * i)], corners[static_cast<std::size_t>(3 * i + 1)],
                                  corners[static_cast<std::size_t>(3 * i + 2)]);
    path.complete = reached && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    return path;
}

} // namespace cf
