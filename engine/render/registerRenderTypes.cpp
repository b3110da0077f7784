/*
 * Fills the shared type registry with the names of the drawing enums and components, and gives the
 * asset system its file loaders for pictures and models. The registry entries are added on every
 * call, while a loader is set only where none exists yet, so one installed earlier stays in force.
 */
#include "engine/render/registerRenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace cf::render {

void registerTypes() {
    // Spelling differs between the two enums: mesh names are lower case, clear flags start with a
    // capital.
    TypeRegistry::addEnum<PrimitiveMesh>({{"cube", PrimitiveMesh::Cube},
                                          {"sphere", PrimitiveMesh::Sphere},
                                          {"capsule", PrimitiveMesh::Capsule},
                                          {"cylinder", PrimitiveMesh::Cylinder},
                                          {"plane", PrimitiveMesh::Plane},
                                          {"quad", PrimitiveMesh::Quad}});
    TypeRegistry::addEnum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                             {"SolidColor", CameraClearFlags::SolidColor},
                                             {"Depth", CameraClearFlags::Depth},
                                             {"Nothing", CameraClearFlags::Nothing}});
    TypeRegistry::add<MeshRenderer>("MeshRenderer");
    TypeRegistry::add<Camera>("Camera");
    TypeRegistry::add<Light>("Light");
    TypeRegistry::add<Atmosphere>("Atmosphere");
    // Asked for each asset type separately, so a texture loader set elsewhere does not stop the
    // model loader from being set.
    if (!Assets::hasLoader<Texture2D>())
        Assets::setLoader<Texture2D>([](const std::filesystem::path& f) { return Texture2D::load(f); });
    if (!Assets::hasLoader<Model>())
        Assets::setLoader<Model>([](const std::filesystem::path& f) { return Model::load(f); });
}

}  // namespace cf::render
