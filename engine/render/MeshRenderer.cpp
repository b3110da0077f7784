/*
 * Keeps the list of enabled renderers and looks after who owns the first material. onEnable() adds
 * the object to one shared list of raw pointers and leave() takes it out again, with listIndex_ as
 * its place there and -1 for not listed. material() gives a renderer its own copy before a change,
 * and setMaterial() on slot 0 makes that copy due again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/AssetCodecs.h"
#include "engine/core/Reflector.h"
#include "engine/json/Value.h"

namespace cf {
namespace {
std::vector<MeshRenderer*>& list() {
    static std::vector<MeshRenderer*> all;
    return all;
}
const MaterialRef kNone;
}  // namespace

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh).field("model", &MeshRenderer::model).field("materials", &MeshRenderer::materials)
        .field("drawDistance", &MeshRenderer::drawDistance);
}

const std::vector<MeshRenderer*>& MeshRenderer::visible() { return list(); }

Material& MeshRenderer::material() {
    if (materials.empty()) materials.push_back(std::make_shared<Material>());
    if (!materials[0]) materials[0] = std::make_shared<Material>();
    if (!ownsFirst_) {
        materials[0] = materials[0]->copy();
        ownsFirst_ = true;
    }
    return *materials[0];
}

const MaterialRef& MeshRenderer::sharedMaterial() const { return materials.empty() ? kNone : materials[0]; }

void MeshRenderer::setMaterial(int slot, MaterialRef m) {
    if (slot < 0) return;
    // Slots skipped over are filled with null: slot 2 on an empty list leaves 0 and 1 null.
    if (static_cast<size_t>(slot) >= materials.size()) materials.resize(static_cast<size_t>(slot) + 1);
    materials[static_cast<size_t>(slot)] = std::move(m);
    if (slot == 0) ownsFirst_ = false;
}

void MeshRenderer::onEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(list().size());
    list().push_back(this);
}

void MeshRenderer::leave() {
    if (listIndex_ < 0) return;
    auto& all = list();
    // Swap-remove keeps leaving cheap; draw order does not matter, batches are sorted anyway.
    all[static_cast<size_t>(listIndex_)] = all.back();
    // The moved renderer must learn its new place, or its own leave() would remove another one. If
    // this one is last it moves onto itself, so -1 is set only afterwards.
    all[static_cast<size_t>(listIndex_)]->listIndex_ = listIndex_;
    all.pop_back();
    listIndex_ = -1;
}

void MeshRenderer::onDisable() { leave(); }

// The list holds plain pointers, so a renderer destroyed while still listed must come out here;
// after onDisable() this does nothing.
MeshRenderer::~MeshRenderer() { leave(); }

void MeshRenderer::snapshot(json::Value& out) const {
    if (materials.empty() || !materials[0]) return;
    const Color c = materials[0]->color;
    json::Value colour = json::Value::emptyArray();
    for (float ch : {c.r, c.g, c.b, c.a}) colour.push(json::Value(ch));
    out.set("materialColor", std::move(colour));
}

}  // namespace cf
