#pragma once
// Builds the scene's navigation mesh when a scene has loaded (from the colliders of the
// objects marked walkable, with every other solid static collider as an obstacle) and moves
// the agents at the engine-systems step of every frame.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMesh.h"

namespace cf {

class Collider;
class NavMeshAgent;
class NavMeshObstacle;

class NavSystem : public EngineSystem {
public:
    static NavSystem& get();
    static NavSystem* find();

    NavBuildSettings settings;
    // Where each scene's meshes are kept between runs (see NavBake.h); by default a folder
    // beside the scene files. An empty path keeps meshes in memory only.
    std::optional<std::filesystem::path> bakeDir;

    // Builds from what is loaded now; false with a reason when nothing walkable exists.
    bool rebuild(std::string* error = nullptr);
    // The mesh, built on first use when a scene has none yet; null when nothing is walkable.
    const NavMesh* mesh();

    // How the last mesh came about (tests and tools).
    std::optional<NavBakeResult> lastBake() const { return lastBake_; }

    // Rebuilds, on a worker thread, the tiles that the box [lo, hi] reaches, from the scene as
    // it is now; they replace the old tiles at the engine step of a later frame. False when
    // there is no mesh to change.
    bool refreshArea(glm::vec3 lo, glm::vec3 hi);
    bool refreshPending() const { return !pending_.empty(); }
    // Waits for every pending refresh and swaps its tiles in (tools and tests).
    void finishRefreshes();

    void sceneLoaded() override;
    void advance(float dt) override;
    void enroll(NavMeshAgent& a);
    void enroll(NavMeshObstacle& o);

    // The world box a collider's shape fills.
    static void colliderBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi);

private:
    std::unique_ptr<NavMesh> mesh_;
    bool built_ = false;
    std::optional<NavBakeResult> lastBake_;
    std::filesystem::path bakeFolder(std::string& stem) const;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
    struct Refresh {
        std::vector<NavTileBlob> tiles;
        std::string error;
        bool ok = false;
    };
    std::vector<std::future<Refresh>> pending_;

    bool gather(NavGeometry& geometry, const glm::vec3* lo, const glm::vec3* hi) const;
    void applyFinishedRefreshes(bool wait);
    void watchObstacles();
};

}  // namespace cf
