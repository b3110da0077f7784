#pragma once
// How a surface looks: a colour, an optional main texture and its offset and scale (scrolling
// road, sign sheets). Renderers hold materials by shared handle: a material read from a file
// under assets/materials/ is shared by every renderer that names it (change its colour and all
// of them change), one written inline in a scene belongs to its renderer, and code makes
// copies to colour objects one by one.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"

namespace cf {

template <class T>
class Reflector;
class FieldReadContext;
class FieldCopyContext;
namespace json {
class Value;
}

class Material {
public:
    std::string name;
    Color color = Color::white();
    AssetRef<Texture2D> mainTexture;
    std::shared_ptr<const Texture2D> runtimeTexture;  // a picture made in code wins over mainTexture
    glm::vec2 mainTextureOffset{0.f};
    glm::vec2 mainTextureScale{1.f};
    // How the texture is laid on: 0 by the mesh's own coordinates; 1 in metres on the world
    // (walls across and up, the top of things in plan), scaled by mainTextureScale, so one
    // material tiles the same on every size of box; 2 like 1 for building fronts, whose roofs
    // keep the plain wall colour and whose pictures carry in their alpha where the
    // material's colour paints (walls) and where not (glass, frames).
    int worldUv = 0;
    // Light the surface gives off whatever the sun does (a burning house's windows). On a
    // building front it shines from the glass only, where the picture's alpha keeps the wall out.
    Color emission = Color::black();

    const Texture2D* texture() const { return runtimeTexture ? runtimeTexture.get() : mainTexture.get(); }
    // The file a shared material came from; empty for inline and copied materials.
    const std::string& sourcePath() const { return sourcePath_; }

    std::shared_ptr<Material> copy() const;
    // A material file under assets/, read once and then shared. Throws AssetError.
    static std::shared_ptr<Material> shared(const std::string& path);

    static void reflect(Reflector<Material>& r);

private:
    std::string sourcePath_;
};

using MaterialRef = std::shared_ptr<Material>;

// Scene fields: a path string names a shared material file, an object is an inline material.
void readFieldValue(MaterialRef& out, const json::Value& v, FieldReadContext& ctx);
void writeFieldValue(const MaterialRef& v, json::Value& out);
void copyFieldValue(MaterialRef& dst, const MaterialRef& src, const FieldCopyContext& ctx);

}  // namespace cf
