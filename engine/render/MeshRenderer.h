#pragma once
// Draws one of the primitive meshes (or a model) with its first material. Further material slots are kept
// (content and code address parts by slot) and drawn over the same mesh in order.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/core/Assets.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace cf {

template <class T>
class Reflector;

class MeshRenderer : public Behaviour {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    // A model file under assets/ drawn in place of the primitive (which still tells colliders
    // and tools the rough shape). Its parts carry their own colours; the first material tints
    // the whole.
    AssetRef<Model> model;
    std::vector<MaterialRef> materials;
    // Metres from the camera beyond which it is not drawn (nor casts a shadow); 0 draws it at
    // any distance. Small street furniture is a few pixels far off: leaving it out there keeps
    // a whole-city view cheap.
    float drawDistance = 0.f;

    // The first material, made this renderer's own on first use so a change colours only
    // this object (the shared one is left alone).
    Material& material();
    const MaterialRef& sharedMaterial() const;
    void setMaterial(int slot, MaterialRef m);

    void onEnable() override;
    void onDisable() override;
    ~MeshRenderer() override;

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<MeshRenderer>& r);

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& visible();

private:
    void leave();
    int listIndex_ = -1;
    bool ownsFirst_ = false;
};

}  // namespace cf
