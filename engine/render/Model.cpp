/*
 * Turns a glTF file into one coloured mesh plus a mesh for each numbered slot. Model::load()
 * parses the file with tinygltf and walks the nodes of the scene; addNode() carries the transforms
 * down the tree and addMesh() appends each triangle primitive to the part that its material's name
 * picks. readFloats() and readIndices() read the raw buffers and check the ranges first. Part 0
 * becomes the main mesh and the rest become the slots.
 */
#include "engine/render/Model.h"

#include <cstring>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

// Pictures come with materials, not with models: the loader reads no images.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace cf {
namespace {

// Reads `count` elements of an accessor as floats (normalised integers for colours).
std::vector<float> readFloats(const tinygltf::Model& m, int accessorIndex, int components) {
    // at() throws on an index out of range, and a missing one (-1) turns into a huge size_t and
    // fails the same way.
    const tinygltf::Accessor& a = m.accessors.at(static_cast<size_t>(accessorIndex));
    const tinygltf::BufferView& view = m.bufferViews.at(static_cast<size_t>(a.bufferView));
    const tinygltf::Buffer& buffer = m.buffers.at(static_cast<size_t>(view.buffer));
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // An element may have more components than asked for, and the rest are skipped; with fewer,
    // the read would run into the next element. tinygltf gives -1 for a type it does not know,
    // which fails here too.
    if (have < components || size <= 0) throw std::runtime_error("an accessor has the wrong shape");
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(have * size);
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes and not a whole stride: 3 elements of 12 bytes at
    // stride 16 need 16 * 2 + 12 = 44 bytes, not 48. With a count of 0, count - 1 would wrap
    // round, hence the first test.
    if (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(have * size) > buffer.data.size())
        throw std::runtime_error("an accessor reaches past its buffer");
    std::vector<float> out;
    out.reserve(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            float v = 0.f;
            // Values are copied out with memcpy because the buffer need not be aligned for them.
            // Bytes and shorts come out in 0..1, so a byte of 51 gives 0.2.
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + c * 4, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(p[c]) / 255.f; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p + c * 2, 2);
                v = static_cast<float>(s) / 65535.f;
                break;
            }
            default: throw std::runtime_error("an accessor's component type is not supported");
            }
            out.push_back(v);
        }
    }
    return out;
}

// Widens indices of 1, 2 or 4 bytes to 32 bits. They are read as packed, since glTF allows no
// stride for index data. The values are not compared with the vertex count here; addMesh() does
// that.
std::vector<std::uint32_t> readIndices(const tinygltf::Model& m, int accessorIndex) {
    const tinygltf::Accessor& a = m.accessors.at(static_cast<size_t>(accessorIndex));
    const tinygltf::BufferView& view = m.bufferViews.at(static_cast<size_t>(a.bufferView));
    const tinygltf::Buffer& buffer = m.buffers.at(static_cast<size_t>(view.buffer));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const size_t start = view.byteOffset + a.byteOffset;
    if (size <= 0 || start + a.count * static_cast<size_t>(size) > buffer.data.size())
        throw std::runtime_error("the indices reach past their buffer");
    std::vector<std::uint32_t> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + static_cast<size_t>(size) * i;
        if (size == 1) out[i] = p[0];
        else if (size == 2) {
            std::uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
        } else std::memcpy(&out[i], p, 4);
    }
    return out;
}

glm::mat4 localOf(const tinygltf::Node& n) {
    // A node has either a whole matrix or separate parts. glTF stores the matrix by columns as glm
    // does, so the 16 doubles can be copied straight before they are narrowed to float.
    if (n.matrix.size() == 16) {
        glm::dmat4 m;
        std::memcpy(glm::value_ptr(m), n.matrix.data(), 16 * sizeof(double));
        return glm::mat4(m);
    }
    glm::mat4 t(1.f);
    if (n.translation.size() == 3)
        t[3] = glm::vec4(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                         static_cast<float>(n.translation[2]), 1.f);
    glm::mat4 r(1.f);
    // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first, hence
    // index 3 before 0.
    if (n.rotation.size() == 4)
        r = glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    glm::mat4 s(1.f);
    if (n.scale.size() == 3)
        s = glm::scale(glm::mat4(1.f), glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                                 static_cast<float>(n.scale[2])));
    // Scale applies first, then rotation, then translation; a part the node leaves out stays the
    // identity.
    return t * r * s;
}

// The material slot a primitive's glTF material names ("slot2"), 0 for the main mesh.
size_t slotOf(const tinygltf::Model& m, int material) {
    if (material < 0 || static_cast<size_t>(material) >= m.materials.size()) return 0;
    const std::string& name = m.materials[static_cast<size_t>(material)].name;
    // "slot12" gives 12; a name without a number ("slot") or with something after it ("slot2b")
    // belongs to the main mesh.
    if (name.size() < 5 || name.compare(0, 4, "slot") != 0) return 0;
    size_t k = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        // Stopping once k is past 64 keeps a long run of digits from overflowing; the limit also
        // bounds how far addMesh() grows its parts.
        if (name[i] < '0' || name[i] > '9' || k > 64) return 0;
        k = k * 10 + static_cast<size_t>(name[i] - '0');
    }
    return k <= 64 ? k : 0;
}

void addMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const glm::mat4& world, std::vector<MeshData>& parts) {
    // Normals need the inverse transpose: under a scale that differs by axis the plain matrix
    // would tilt them off the surface.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
    // glTF is right-handed and the engine left-handed, both with +y up and the front towards
    // +z: x turns round, and with it the winding.
    const glm::vec3 flip(-1.f, 1.f, 1.f);
    for (const tinygltf::Primitive& p : mesh.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        const auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) continue;
        const std::vector<float> positions = readFloats(m, pos->second, 3);
        const size_t count = positions.size() / 3;
        std::vector<float> normals, uvs, colours;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) normals = readFloats(m, it->second, 3);
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) uvs = readFloats(m, it->second, 2);
        int colourComponents = 0;
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            colourComponents = tinygltf::GetNumComponentsInType(
                static_cast<uint32_t>(m.accessors.at(static_cast<size_t>(it->second)).type));
            colours = readFloats(m, it->second, colourComponents);
        }
        const size_t slot = slotOf(m, p.material);
        // Parts grow on demand, so a first "slot3" also makes parts 1 and 2 as empty meshes. The
        // reference is taken after the resize, which may move the array.
        if (parts.size() <= slot) parts.resize(slot + 1);
        MeshData& out = parts[slot];
        glm::vec4 base(1.f);
        if (p.material >= 0 && static_cast<size_t>(p.material) < m.materials.size()) {
            const auto& f = m.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) base = glm::vec4(f[0], f[1], f[2], f[3]);
        }
        // Indices count from 0 in each primitive; this offset moves them behind the vertices the
        // part already holds.
        const auto first = static_cast<std::uint32_t>(out.positions.size());
        for (size_t i = 0; i < count; ++i) {
            const glm::vec3 local(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
            out.positions.push_back(glm::vec3(world * glm::vec4(local, 1.f)) * flip);
            // Without usable normals the vertex gets one pointing up in the node's own space.
            glm::vec3 n(0, 1, 0);
            if (normals.size() == count * 3) n = glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            out.normals.push_back(glm::normalize(normalMatrix * n) * flip);
            out.uvs.push_back(uvs.size() == count * 2 ? glm::vec2(uvs[i * 2], uvs[i * 2 + 1]) : glm::vec2(0.f));
            glm::vec4 c(1.f);
            if (colourComponents >= 3 && colours.size() == count * static_cast<size_t>(colourComponents)) {
                const float* v = &colours[i * static_cast<size_t>(colourComponents)];
                c = glm::vec4(v[0], v[1], v[2], colourComponents == 4 ? v[3] : 1.f);
            }
            // The two colours multiply: a vertex value of 0.5 under a base of 0.8 gives 0.4.
            // Whichever is missing counts as white.
            out.colors.push_back(c * base);
        }
        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) indices = readIndices(m, p.indices);
        else
            for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
        if (indices.size() % 3) throw std::runtime_error("a primitive's indices are not whole triangles");
        for (size_t t = 0; t < indices.size(); t += 3) {
            // Checked against this primitive's own count, since a larger index would land on a
            // vertex of another primitive or past the end.
            if (indices[t] >= count || indices[t + 1] >= count || indices[t + 2] >= count)
                throw std::runtime_error("an index names no vertex");
            // Swaps the last two corners to make up for the mirroring in x: with first = 100 the
            // triangle 4, 5, 6 becomes 104, 106, 105.
            for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) out.indices.push_back(first + indices[t + k]);
        }
    }
}

void addNode(const tinygltf::Model& m, int index, const glm::mat4& parent, std::vector<MeshData>& out, int depth) {
    // The depth limit ends the recursion if children lead back to an ancestor.
    if (index < 0 || static_cast<size_t>(index) >= m.nodes.size() || depth > 64) return;
    const tinygltf::Node& n = m.nodes[static_cast<size_t>(index)];
    const glm::mat4 world = parent * localOf(n);
    if (n.mesh >= 0 && static_cast<size_t>(n.mesh) < m.meshes.size()) addMesh(m, m.meshes[static_cast<size_t>(n.mesh)], world, out);
    for (int child : n.children) addNode(m, child, world, out, depth + 1);
}

}  // namespace

Model::Model(std::string name, MeshData mesh, std::vector<MeshData> slots)
    : name_(std::move(name)), mesh_(std::move(mesh)), slots_(std::move(slots)) {}

const MeshData* Model::slotMesh(size_t slot) const {
    // Slot numbers start at 1 and sit at index slot - 1. A number the file skipped has an empty
    // mesh and is reported as null, like one past the end.
    if (slot == 0 || slot > slots_.size()) return nullptr;
    const MeshData& m = slots_[slot - 1];
    return m.indices.empty() ? nullptr : &m;
}

std::shared_ptr<const Model> Model::load(const std::filesystem::path& file) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model gltf;
    std::string error, warning;
    const bool ok = file.extension() == ".glb" ? reader.LoadBinaryFromFile(&gltf, &error, &warning, file.string())
                                               : reader.LoadASCIIFromFile(&gltf, &error, &warning, file.string());
    if (!ok) throw std::runtime_error("'" + file.string() + "' is no glTF model: " + error);
    // Part 0 exists from the start, so front() below is valid even if no mesh was added.
    std::vector<MeshData> parts(1);
    const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (static_cast<size_t>(sceneIndex) < gltf.scenes.size()) {
        for (int node : gltf.scenes[static_cast<size_t>(sceneIndex)].nodes) addNode(gltf, node, glm::mat4(1.f), parts, 0);
    } else {
        for (size_t i = 0; i < gltf.nodes.size(); ++i) addNode(gltf, static_cast<int>(i), glm::mat4(1.f), parts, 0);
    }
    MeshData mesh = std::move(parts.front());
    if (mesh.indices.empty()) throw std::runtime_error("'" + file.string() + "' has no triangles outside its slots");
    std::vector<MeshData> slots(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    for (const glm::vec3& p : mesh.positions) {
        mesh.boundsMin = glm::min(mesh.boundsMin, p);
        mesh.boundsMax = glm::max(mesh.boundsMax, p);
    }
    for (MeshData& s : slots) {
        for (const glm::vec3& p : s.positions) {
            mesh.boundsMin = glm::min(mesh.boundsMin, p);
            mesh.boundsMax = glm::max(mesh.boundsMax, p);
            s.boundsMin = glm::min(s.boundsMin, p);
            s.boundsMax = glm::max(s.boundsMax, p);
        }
    }
    return std::make_shared<Model>(file.stem().string(), std::move(mesh), std::move(slots));
}

}  // namespace cf
