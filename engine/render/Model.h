#pragma once
// A model read from a glTF 2.0 file (models/*.gltf under assets/): every mesh of its node tree
// with the nodes' transforms, its materials' base colours and its vertex colours baked into one
// coloured mesh, so a vehicle or a person of many parts is one draw.
//
// Parts a renderer paints on their own (a bike wheel's rim) sit under a glTF material named
// "slot<k>" (k >= 1): they are left out of the main mesh and kept as the mesh of slot k, which
// the renderer draws with its k-th material. The main mesh's bounds still span the whole.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace cf {

class Model {
public:
    // Throws std::runtime_error naming what is wrong (no such file, not glTF, no triangles).
    static std::shared_ptr<const Model> load(const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    const MeshData& mesh() const { return mesh_; }
    // The parts under material slot `slot` (>= 1); null when it has none.
    const MeshData* slotMesh(size_t slot) const;
    bool hasSlots() const { return !slots_.empty(); }

    Model(std::string name, MeshData mesh, std::vector<MeshData> slots = {});

private:
    std::string name_;
    MeshData mesh_;
    std::vector<MeshData> slots_;  // index k - 1 holds slot k
};

}  // namespace cf
