/*
 * Stores a built navigation mesh in a file named after a hash of its input, and reads it back when
 * the same input comes again. A load computes the key, looks for that file, decodes it and makes a
 * mesh of the tiles; if a step fails, the mesh is built from the geometry and written out. The
 * encoder and decoder must agree field by field, as the format has no tags. The same hash serves
 * as the content key and as the checksum at the end of the file.
 */
#include "engine/nav/NavBake.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>

#include <DetourNavMesh.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'C', 'F', 'N', 'A', 'V', 'B', 'K', '1'};
// Part of both the content key and the header, so raising it changes the file names and also turns
// down older files. Raise it when the field order or a field's type changes.
constexpr std::uint32_t kFormat = 1;

// A 64-bit hash over words: not cryptographic, only a content key and a damage check.
class Hasher {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        // The tail is mixed in even when it is empty. It has at most 7 bytes, which on a
        // little-endian machine leaves the top byte free for their count, so one zero byte and two
        // zero bytes hash differently. 12 bytes make one full word and a tail of 4.
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, size);
        mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
    template <class T>
    void value(const T& v) {
        // The raw bytes are hashed, so pass plain numbers: padding inside a struct would make
        // equal values hash differently.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Works on a copy of the state, so asking for the result does not disturb it. The shifts carry
    // the high bits down into the low ones.
    std::uint64_t result() const {
        std::uint64_t h = h_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        return h ^ (h >> 33);
    }

private:
    // The state is rotated after each word, which makes the result depend on the order of the
    // words as well as on their values.
    void mix(std::uint64_t w) {
        w *= 0x87c37b91114253d5ULL;
        w = (w << 31) | (w >> 33);
        h_ ^= w * 0x4cf5ad432745937fULL;
        h_ = ((h_ << 27) | (h_ >> 37)) * 5 + 0x52dce729;
    }
    std::uint64_t h_ = 0x9e3779b97f4a7c15ULL;
};

class Writer {
public:
    // Appends the value as it lies in memory, in the machine's own byte order and without padding
    // between fields.
    template <class T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    }
    std::vector<unsigned char> out;
};

// Reads back what Writer put, up to `end`, which leaves out the checksum. It keeps a reference to
// the bytes, so they must outlive it.
class Reader {
public:
    Reader(const std::vector<unsigned char>& in, std::size_t end) : in_(in), end_(end) {}
    template <class T>
    bool get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        // Since pos_ never passes end_, the subtraction cannot wrap, whereas pos_ plus a huge size
        // could.
        if (end_ - pos_ < sizeof v) return false;
        std::memcpy(&v, in_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool take(std::size_t n, std::vector<unsigned char>& to) {
        // Tested before the copy, so a wrong size in the file cannot cause a huge allocation.
        if (end_ - pos_ < n) return false;
        to.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_), in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }
    bool atEnd() const { return pos_ == end_; }

private:
    const std::vector<unsigned char>& in_;
    std::size_t end_;
    std::size_t pos_ = 0;
};

// The Detour build and the kind of machine the tile data was written by: another one may lay
// tiles out differently.
std::uint32_t detourFlavour() {
    // Version above bit 16, then one byte for each size: 4-byte references and 8-byte pointers
    // give 0x0408 in the low half.
    return static_cast<std::uint32_t>(DT_NAVMESH_VERSION) << 16 | static_cast<std::uint32_t>(sizeof(dtPolyRef)) << 8 |
           static_cast<std::uint32_t>(sizeof(void*));
}

// An empty file counts as read; the decoder is what turns it down.
bool readFile(const fs::path& file, std::vector<unsigned char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Whole or not at all: readers never see a half-written file, and concurrent writers of the
// same content simply replace one another's identical file.
bool writeFileAtomically(const fs::path& file, const std::vector<unsigned char>& bytes) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The process id keeps processes apart and the counter keeps calls within one process apart.
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem.
    const fs::path temp = file.parent_path() / (file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(counter++));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

// Raw bytes are hashed, so the same triangles in another order get another key. A new setting that
// shapes the mesh must be added here, or a bake made with its old value would still be loaded.
std::uint64_t navContentKey(const NavGeometry& geometry, const NavBuildSettings& s) {
    Hasher h;
    h.value(kFormat);
    h.value(detourFlavour());
    for (const float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        h.value(f);
    h.value(s.tileSize);
    // The counts go in ahead of the data, so that values cannot shift between vertices and indices
    // and give the same key.
    h.value(geometry.vertices.size());
    h.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
    h.value(geometry.indices.size());
    h.bytes(geometry.indices.data(), geometry.indices.size() * sizeof(int));
    h.bytes(geometry.areas.data(), geometry.areas.size() * sizeof(int));
    return h.result();
}

std::vector<unsigned char> encodeNavBake(std::uint64_t key, const NavMeshLayout& layout,
                                         const std::vector<NavTileBlob>& tiles) {
    Writer w;
    for (const char c : kMagic) w.put(c);
    w.put(kFormat);
    w.put(detourFlavour());
    w.put(key);
    w.put(layout.origin.x);
    w.put(layout.origin.y);
    w.put(layout.origin.z);
    w.put(layout.yMax);
    w.put(layout.tileSize);
    for (const int v : {layout.tilesX, layout.tilesZ, layout.maxTiles, layout.maxPolys}) w.put(static_cast<std::int32_t>(v));
    w.put(static_cast<std::uint32_t>(tiles.size()));
    std::size_t total = w.out.size();
    // 12 is the tile's x, z and size, 4 bytes each.
    for (const NavTileBlob& t : tiles) total += 12 + t.data.size();
    w.out.reserve(total + sizeof(std::uint64_t));
    for (const NavTileBlob& t : tiles) {
        w.put(static_cast<std::int32_t>(t.x));
        w.put(static_cast<std::int32_t>(t.z));
        w.put(static_cast<std::uint32_t>(t.data.size()));
        w.out.insert(w.out.end(), t.data.begin(), t.data.end());
    }
    // Covers all that was written so far, header included, and so must come last.
    Hasher check;
    check.bytes(w.out.data(), w.out.size());
    w.put(check.result());
    return std::move(w.out);
}

// `layout` is assigned only on success, and `tiles` is left empty on failure. The checksum is
// tested before any field is parsed, and the version before the key, so `why` names the first
// thing that does not fit.
bool decodeNavBake(const std::vector<unsigned char>& bytes, std::uint64_t key, NavMeshLayout& layout,
                   std::vector<NavTileBlob>& tiles, std::string& why) {
    tiles.clear();
    // The length test comes first because the subtraction and the checksum copy below need at
    // least those 16 bytes.
    if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a navmesh bake";
        return false;
    }
    const std::size_t body = bytes.size() - sizeof(std::uint64_t);
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body, sizeof stored);
    Hasher check;
    check.bytes(bytes.data(), body);
    if (check.result() != stored) {
        why = "damaged (checksum mismatch)";
        return false;
    }
    Reader r(bytes, body);
    // Already compared above; read again only to move past it.
    char magic[8];
    for (char& c : magic) r.get(c);
    std::uint32_t format = 0, flavour = 0, count = 0;
    std::uint64_t fileKey = 0;
    std::int32_t tilesX = 0, tilesZ = 0, maxTiles = 0, maxPolys = 0;
    NavMeshLayout l;
    if (!r.get(format) || !r.get(flavour) || !r.get(fileKey) || !r.get(l.origin.x) || !r.get(l.origin.y) ||
        !r.get(l.origin.z) || !r.get(l.yMax) || !r.get(l.tileSize) || !r.get(tilesX) || !r.get(tilesZ) ||
        !r.get(maxTiles) || !r.get(maxPolys) || !r.get(count)) {
        why = "cut short";
        return false;
    }
    if (format != kFormat || flavour != detourFlavour()) {
        why = "written by another version";
        return false;
    }
    if (fileKey != key) {
        why = "stale (the scene changed)";
        return false;
    }
    l.tilesX = tilesX;
    l.tilesZ = tilesZ;
    l.maxTiles = maxTiles;
    l.maxPolys = maxPolys;
    // A negative maxTiles counts as 0. The limit is checked before the resize, which would
    // otherwise take its size straight from the file.
    if (count > static_cast<std::uint32_t>(std::max(0, maxTiles))) {
        why = "more tiles than its mesh holds";
        return false;
    }
    tiles.resize(count);
    for (NavTileBlob& t : tiles) {
        std::int32_t x = 0, z = 0;
        std::uint32_t size = 0;
        if (!r.get(x) || !r.get(z) || !r.get(size) || !r.take(size, t.data)) {
            why = "cut short";
            tiles.clear();
            return false;
        }
        t.x = x;
        t.z = z;
    }
    if (!r.atEnd()) {
        why = "trailing data";
        tiles.clear();
        return false;
    }
    layout = l;
    return true;
}

fs::path navBakeFile(const fs::path& dir, const std::string& stem, std::uint64_t key) {
    char hex[17];
    // Always 16 digits, so key 0xab ends in 00000000000000ab; pruneOldBakes counts on that width.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return dir / (stem + "." + hex + ".navmesh");
}

namespace {

constexpr std::size_t kFilesPerScene = 12;

// Keeps the newest bakes of one scene: the others belong to versions of it long gone.
void pruneOldBakes(const fs::path& dir, const std::string& stem) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A dot, 16 digits and the 8 characters of ".navmesh". The exact length keeps scene "town"
        // from pruning the files of "town.east", which start the same way.
        if (name.size() != stem.size() + 1 + 16 + 8 || !name.starts_with(stem + ".") || !name.ends_with(".navmesh"))
            continue;
        files.emplace_back(fs::last_write_time(it->path(), ec), it->path());
    }
    if (files.size() <= kFilesPerScene) return;
    // Newest first, so what lies past the limit is the oldest: of 15 files, indices 12 to 14 go.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = kFilesPerScene; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

std::unique_ptr<NavMesh> loadOrBakeNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                           const fs::path& dir, const std::string& stem, std::string& error,
                                           NavBakeResult* result) {
    const std::uint64_t key = navContentKey(geometry, settings);
    const fs::path file = navBakeFile(dir, stem, key);
    std::vector<unsigned char> bytes;
    // Tells Rebuilt from Built: set once the file could be read, even if its content is then
    // refused.
    bool present = false;
    if (readFile(file, bytes)) {
        present = true;
        NavMeshLayout layout;
        std::vector<NavTileBlob> tiles;
        std::string why;
        if (decodeNavBake(bytes, key, layout, tiles, why)) {
            // Tiles that decode well but make no mesh lead to a build as well.
            if (auto mesh = NavMesh::fromTiles(layout, settings, tiles, why)) {
                error.clear();
                if (result) *result = NavBakeResult::Loaded;
                return mesh;
            }
        }
    }
    bytes.clear();
    std::vector<NavTileBlob> tiles;
    auto mesh = NavMesh::build(geometry, settings, error, &tiles);
    if (result) *result = present ? NavBakeResult::Rebuilt : NavBakeResult::Built;
    // Old bakes are pruned only after a write, and the mesh is returned however the write went.
    if (mesh && writeFileAtomically(file, encodeNavBake(key, mesh->layout(), tiles))) pruneOldBakes(dir, stem);
    return mesh;
}

}  // namespace cf
