#pragma once
// A model read from a glTF 2.0 file (models/*.gltf under assets/): every mesh of its node tree
// with the nodes' transforms, its materials' base colours and its vertex colours baked into one
// coloured mesh, so a vehicle or a person of many parts is one draw.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace cf {

class Model {
public:
    // Throws std::runtime_error naming what is wrong (no such file, not glTF, no triangles).
    static std::shared_ptr<const Model> load(const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    const MeshData& mesh() const { return mesh_; }

    Model(std::string name, MeshData mesh);

private:
    std::string name_;
    MeshData mesh_;
};

}  // namespace cf
