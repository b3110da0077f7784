#pragma once
// Packaged assets referenced by path under assets/ ("sprites/lock.png", "sounds/horn.wav").
//
// The core knows no asset formats: the folder that owns a kind (engine/ui sprites,
// engine/audio clips, engine/render textures and materials) sets a loader for its type:
//
//   Assets::setLoader<AudioClip>([](const std::filesystem::path& file) { return AudioClip::loadWav(file); });
//
// A reference to a kind without a loader keeps its path and resolves to nothing, so headless
// runs without a renderer still load scenes that name textures.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cf {

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    template <class A>
    using Loader = std::function<std::shared_ptr<const A>(const std::filesystem::path& file)>;

    template <class A>
    static void setLoader(Loader<A> loader) {
        Slot<A>& s = slot<A>();
        std::lock_guard lock(s.mutex);
        s.loader = std::move(loader);
        s.cache.clear();
    }
    template <class A>
    static bool hasLoader() {
        Slot<A>& s = slot<A>();
        std::lock_guard lock(s.mutex);
        return static_cast<bool>(s.loader);
    }

    // The asset at `path` (relative to the assets folder), loaded once and then shared.
    // nullptr when no loader is set for A. Throws AssetError for a path that leaves the
    // assets folder, a missing file, or a loader failure.
    template <class A>
    static std::shared_ptr<const A> load(const std::string& path) {
        const std::filesystem::path file = resolve(path);
        Slot<A>& s = slot<A>();
        std::lock_guard lock(s.mutex);
        if (!s.loader) return nullptr;
        if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
        if (!std::filesystem::exists(file)) throw AssetError("asset '" + path + "' not found (" + file.string() + ")");
        std::shared_ptr<const A> asset;
        try {
            asset = s.loader(file);
        } catch (const std::exception& e) {
            throw AssetError("asset '" + path + "' cannot be loaded: " + e.what());
        }
        if (!asset) throw AssetError("asset '" + path + "' cannot be loaded");
        s.cache.emplace(path, asset);
        return asset;
    }

    // The file of an asset path. Refuses absolute paths and paths that climb out of the
    // assets folder with "..": scene content must not read arbitrary files.
    static std::filesystem::path resolve(std::string_view path);

private:
    template <class A>
    struct Slot {
        std::mutex mutex;
        Loader<A> loader;
        std::map<std::string, std::shared_ptr<const A>, std::less<>> cache;
    };
    template <class A>
    static Slot<A>& slot() {
        static Slot<A> s;
        return s;
    }
};

// A field that names an asset: its path and, when a loader is set for A, the asset itself.
template <class A>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<const A> asset) : path_(std::move(path)), asset_(std::move(asset)) {}
    // Throws AssetError (see Assets::load).
    static AssetRef load(std::string path) {
        auto asset = Assets::load<A>(path);
        return AssetRef(std::move(path), std::move(asset));
    }

    const std::string& path() const { return path_; }
    const A* get() const { return asset_.get(); }
    const std::shared_ptr<const A>& shared() const { return asset_; }
    const A* operator->() const { return asset_.get(); }
    explicit operator bool() const { return asset_ != nullptr; }
    bool empty() const { return path_.empty(); }
    bool operator==(const AssetRef& o) const { return path_ == o.path_ && asset_ == o.asset_; }

private:
    std::string path_;
    std::shared_ptr<const A> asset_;
};

}  // namespace cf
