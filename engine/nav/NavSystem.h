#pragma once
// Builds the scene's navigation mesh when a scene has loaded (from the colliders of the
// objects marked walkable, with every other solid static collider as an obstacle) and moves
// the agents at the engine-systems step of every frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMesh.h"

namespace cf {

class NavMeshAgent;

class NavSystem : public EngineSystem {
public:
    static NavSystem& get();
    static NavSystem* find();

    NavBuildSettings settings;

    // Builds from what is loaded now; false with a reason when nothing walkable exists.
    bool rebuild(std::string* error = nullptr);
    // The mesh, built on first use when a scene has none yet; null when nothing is walkable.
    const NavMesh* mesh();

    void sceneLoaded() override;
    void advance(float dt) override;
    void enroll(NavMeshAgent& a) { agents_.emplace_back(&a); }

private:
    std::unique_ptr<NavMesh> mesh_;
    bool built_ = false;
    std::vector<Ref<NavMeshAgent>> agents_;
};

}  // namespace cf
