#include "engine/core/Assets.h"

#include "engine/platform/Paths.h"

namespace cf {

// Maps an asset path to a file under the assets folder, judging the path's text only; whether the
// file exists is for load() to check. Normalising comes first, so "a/../b.png" passes as "b.png"
// while "a/../../b.png" is refused.
std::filesystem::path Assets::resolve(std::string_view path) {
    const std::filesystem::path p(path);
    if (path.empty()) throw AssetError("empty asset path");
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        throw AssetError("asset path '" + std::string(path) + "' must be relative to the assets folder");
    for (const auto& part : p.lexically_normal())
        if (part == "..") throw AssetError("asset path '" + std::string(path) + "' leaves the assets folder");
    return Paths::assetsDir() / p.lexically_normal();
}

}  // namespace cf
