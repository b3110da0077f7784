// How the costs that once grew with the size of a level grow now:
//   - the navigation mesh of a city N metres across: built on worker threads, read back from
//     its bake, and the tiles round one moved obstacle rebuilt (the last must not grow with N);
//   - the walker's door probe with N colliders on other layers round its start (flat in N);
//   - the renderer's cameras, light and particle systems among N scene objects (flat in N).
//
//   build/release/bench/cityfire_bench --benchmark_filter='NavMesh|DoorProbe|LiveComponents'
#include <benchmark/benchmark.h>

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/nav/NavBake.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/play/roadGraph.h"

namespace cf {
namespace {

glm::mat4 box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.f), centre), size); }

// Ground `size` metres across with a building on every 20 m block.
NavGeometry city(float size) {
    NavGeometry g;
    g.addBox(box({0, -0.5f, 0}, {size, 1, size}), 0);
    const int blocks = static_cast<int>(size / 20.f);
    for (int i = 0; i < blocks; ++i)
        for (int j = 0; j < blocks; ++j)
            g.addBox(box({static_cast<float>(i) * 20.f - size / 2 + 10.f, 6.f, static_cast<float>(j) * 20.f - size / 2 + 10.f},
                         {10, 12, 10}),
                     NavGeometry::blocked);
    return g;
}

void BM_NavMeshBuild(benchmark::State& state) {
    const NavGeometry g = city(static_cast<float>(state.range(0)));
    const NavBuildSettings settings;
    int tiles = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::build(g, settings, error);
        if (!mesh) state.SkipWithError(error.c_str());
        else tiles = mesh->layout().tilesX * mesh->layout().tilesZ;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["tiles"] = tiles;
    state.SetComplexityN(tiles);
}
BENCHMARK(BM_NavMeshBuild)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)->UseRealTime();

void BM_NavMeshLoadBake(benchmark::State& state) {
    const NavGeometry g = city(static_cast<float>(state.range(0)));
    const NavBuildSettings settings;
    std::string error;
    std::vector<NavTileBlob> tiles;
    auto built = NavMesh::build(g, settings, error, &tiles);
    if (!built) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::uint64_t key = navContentKey(g, settings);
    const auto bytes = encodeNavBake(key, built->layout(), tiles);
    for (auto _ : state) {
        // What a load does: key the scene's geometry, check the file, add its tiles.
        NavMeshLayout layout;
        std::vector<NavTileBlob> read;
        std::string why;
        if (navContentKey(g, settings) != key || !decodeNavBake(bytes, key, layout, read, why))
            state.SkipWithError("the bake does not read back");
        auto mesh = NavMesh::fromTiles(layout, settings, read, why);
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetComplexityN(static_cast<std::int64_t>(tiles.size()));
}
BENCHMARK(BM_NavMeshLoadBake)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A 3 m crate moved by 4 m in the middle of the city: only the tiles under it are built.
void BM_NavMeshObstacleTiles(benchmark::State& state) {
    const float size = static_cast<float>(state.range(0));
    const NavBuildSettings settings;
    NavGeometry g = city(size);
    g.addBox(box({5, 1, 5}, {3, 2, 3}), NavGeometry::blocked);
    NavMeshLayout layout;
    std::string error;
    if (!NavMesh::layoutFor(g, settings, layout, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t rebuilt = 0;
    for (auto _ : state) {
        std::vector<NavTileBlob> tiles;
        if (!NavMesh::buildTilesTouching(g, settings, layout, {1.5f, 0, 3.5f}, {10.5f, 2, 6.5f}, tiles, error))
            state.SkipWithError(error.c_str());
        rebuilt = tiles.size();
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["tiles"] = static_cast<double>(rebuilt);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavMeshObstacleTiles)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The walker's door probe: a sphere that starts 0.1 m in the ground, among N kerbs and
// crates on the default layer round its start, looking for doors (layer 8) ahead.
void BM_DoorProbe(benchmark::State& state) {
    Engine engine;
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({200, 1, 200});
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& kerb = GameObject::create("Kerb" + std::to_string(i));
        kerb.transform().setPosition({static_cast<float>(i % 8) * 0.3f - 1.2f, 0.f, static_cast<float>(i / 8) * 0.3f - 1.2f});
        kerb.addComponent<BoxCollider>()->setSize({0.25f, 0.3f, 0.25f});
    }
    GameObject& door = GameObject::create("Door");
    door.setLayer(8);
    door.transform().setPosition({0, 1, 30});
    door.addComponent<BoxCollider>()->setSize({2, 2, 0.2f});
    engine.tick(0.02f);
    RaycastHit hit;
    for (auto _ : state) {
        const bool found = Physics::sphereCast({0, 0.5f, 0}, 0.6f, {0, 0, 1}, hit, 0.5f, 1 << 8);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DoorProbe)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// The camera's line of sight: a sphere that starts inside the car it follows (a compound of
// N parts) and looks back past it towards the camera, with a wall behind.
void BM_SphereCastFromInsideABody(benchmark::State& state) {
    Engine engine;
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({200, 1, 200});
    GameObject& car = GameObject::create("Car");
    car.transform().setPosition({0, 1, 0});
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& part = GameObject::create("Part" + std::to_string(i), &car.transform());
        part.transform().setLocalPosition({0, 0, static_cast<float>(i % 4) * 0.5f - 0.75f});
        part.addComponent<BoxCollider>()->setSize({2.2f, 1.6f, 2.f});
    }
    car.addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& wall = GameObject::create("Wall");
    wall.transform().setPosition({0, 1, -9});
    wall.addComponent<BoxCollider>()->setSize({6, 3, 0.4f});
    engine.tick(0.02f);
    RaycastHit hit;
    for (auto _ : state) {
        const bool found = Physics::sphereCast({0, 1, 0}, 0.3f, {0, 0, -1}, hit, 12.f);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SphereCastFromInsideABody)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Complexity();

// What the renderer asks for every frame, in a scene of N objects: from the registries, and
// by the search of every loaded object it used to make (for comparison).
void liveComponentsScene(int objects) {
    for (int i = 0; i < objects; ++i) GameObject::create("Thing" + std::to_string(i));
    GameObject& main = GameObject::create("Main Camera");
    main.setTag("MainCamera");
    main.addComponent<Camera>();
    GameObject::create("Overlay").addComponent<Camera>()->depth = 1.f;
    GameObject::create("Sun").addComponent<Light>();
    for (int i = 0; i < 4; ++i) GameObject::create("Smoke" + std::to_string(i)).addComponent<ParticleSystem>();
}

void BM_LiveComponents(benchmark::State& state) {
    Engine engine;
    liveComponentsScene(static_cast<int>(state.range(0)));
    engine.tick(0.001f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Camera::allCameras());
        benchmark::DoNotOptimize(Light::main());
        benchmark::DoNotOptimize(ParticleSystem::live().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LiveComponents)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

void BM_LiveComponentsBySearch(benchmark::State& state) {
    Engine engine;
    liveComponentsScene(static_cast<int>(state.range(0)));
    engine.tick(0.001f);
    for (auto _ : state) {
        std::vector<Camera*> cameras = GameObject::findObjectsOfType<Camera>();
        std::erase_if(cameras, [](const Camera* c) { return !c->isActiveAndEnabled(); });
        std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        benchmark::DoNotOptimize(cameras);
        benchmark::DoNotOptimize(GameObject::findObjectsOfType<Light>());
        benchmark::DoNotOptimize(GameObject::findObjectsOfType<ParticleSystem>());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LiveComponentsBySearch)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// A camera switched off and on again (a level's cameras come and go), then the live list asked
// for, in a scene of N objects: the list is put in order again from where its few members sit,
// which looks through the scene's list of objects but tests none of them for a type.
void BM_LiveComponentsAfterAChange(benchmark::State& state) {
    Engine engine;
    liveComponentsScene(static_cast<int>(state.range(0)));
    GameObject& extra = GameObject::create("Minimap");
    Camera* camera = extra.addComponent<Camera>();
    engine.tick(0.001f);
    for (auto _ : state) {
        camera->setEnabled(false);
        camera->setEnabled(true);
        benchmark::DoNotOptimize(Camera::drawnLast());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LiveComponentsAfterAChange)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// A ray cast among N static colliders, with nothing moved since the cast before (arg 1 = 0),
// with one collider away from the ray moved in between (1), or with only an object that has no
// collider moved (2, as a walker's swinging limbs are). The world visits the bodies of what
// moved, so none of the three grows with N.
void BM_QueryAfterMove(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& box = GameObject::create("Box" + std::to_string(i));
        box.transform().setPosition({static_cast<float>(i % 64) * 3.f, 0.f, 10.f + static_cast<float>(i / 64) * 3.f});
        box.addComponent<BoxCollider>();
    }
    GameObject& crate = GameObject::create("Crate");
    crate.addComponent<BoxCollider>();
    GameObject& limb = GameObject::create("Limb");
    engine.tick(0.02f);
    Transform& moved = state.range(1) == 2 ? limb.transform() : crate.transform();
    const bool move = state.range(1) != 0;
    float x = 0.f;
    RaycastHit hit;
    for (auto _ : state) {
        if (move) moved.setPosition({-50.f - (x += 0.01f), 0.f, 0.f});
        const bool found = Physics::raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit, 50.f);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
// Short rays down onto a city of N still boxes (a wheel's or a water drop's), at points spread
// over the whole city. The boxes settle into the broadphase's tree of still objects, which is
// built whole when they came in: a ray visits the boxes round it, so its cost grows with
// log N rather than with how the boxes happened to be added.
void BM_ShortRaysAmongStillColliders(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        GameObject& box = GameObject::create("Block" + std::to_string(i));
        box.transform().setPosition({static_cast<float>(i % side) * 6.f, 0.f, static_cast<float>(i / side) * 6.f});
        box.addComponent<BoxCollider>()->setSize({5.f, 1.f, 5.f});
    }
    for (int i = 0; i < 5; ++i) engine.tick(0.02f);  // settled
    uint32_t seed = 12345u;
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const float extent = static_cast<float>(side) * 6.f;
    RaycastHit hit;
    for (auto _ : state) {
        const glm::vec3 from(static_cast<float>(next() % 10000u) * 1e-4f * extent, 1.5f,
                             static_cast<float>(next() % 10000u) * 1e-4f * extent);
        const bool found = Physics::raycast(from, {0.f, -1.f, 0.f}, hit, 1.5f);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShortRaysAmongStillColliders)
    ->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oLogN);

// N walkers, each an animator among a handful of other components, none of which holds the IK
// pass (the crowd's case): a frame's passes grow with N and take no count on any component.
void BM_WalkersIkPass(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& walker = GameObject::create("Walker" + std::to_string(i));
        walker.addComponent<Animator>();
        for (int k = 0; k < 6; ++k) walker.addComponent<BoxCollider>()->setIsTrigger(true);
    }
    engine.tick(0.02f);
    for (auto _ : state) engine.tick(1.f / 60.f);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkersIkPass)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// N objects placed in world space under one parent each frame (a crowd under its group), the
// parent still (arg 1 = 0) or moved before each frame's placing (1): the parent's inverse is
// taken once per change of its pose, so a child costs the same for any N.
void BM_PlaceUnderParent(benchmark::State& state) {
    Engine engine;
    GameObject& group = GameObject::create("Group");
    group.transform().setLocalEulerAngles({0, 30, 0});
    std::vector<Transform*> members;
    for (int i = 0; i < state.range(0); ++i) members.push_back(&GameObject::create("M" + std::to_string(i), &group.transform()).transform());
    const bool moveParent = state.range(1) != 0;
    float t = 0.f;
    for (auto _ : state) {
        t += 0.01f;
        if (moveParent) group.transform().setPosition({t, 0.f, 0.f});
        for (size_t i = 0; i < members.size(); ++i) members[i]->setPosition({static_cast<float>(i), 0.f, t});
        benchmark::DoNotOptimize(members.back()->position());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlaceUnderParent)
    ->ArgsProduct({{16, 256, 4096}, {0, 1}})
    ->ArgNames({"children", "parentMoves"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_QueryAfterMove)
    ->ArgsProduct({{256, 1024, 4096}, {0, 1, 2}})
    ->ArgNames({"colliders", "moved"})
    ->Unit(benchmark::kMicrosecond);

// The first query of a frame after N walkers moved, each a kinematic body carrying a trigger
// capsule (a citizen's), in a street of 256 still boxes: the look for queries brings each
// moved trigger's collision object and broadphase leaf up to date, and grows with N only.
void BM_QueryAfterWalkersMoved(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 256; ++i) {
        GameObject& box = GameObject::create("Box" + std::to_string(i));
        box.transform().setPosition({static_cast<float>(i % 64) * 3.f, 0.f, 10.f + static_cast<float>(i / 64) * 3.f});
        box.addComponent<BoxCollider>();
    }
    std::vector<Transform*> walkers;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& walker = GameObject::create("Walker" + std::to_string(i));
        walker.addComponent<Rigidbody>()->setIsKinematic(true);
        walker.transform().setPosition({static_cast<float>(i % 32) * 5.f, 0.f, 12.f + static_cast<float>(i / 32) * 6.f});
        GameObject& sense = GameObject::create("Sense", &walker.transform());
        auto* capsule = sense.addComponent<CapsuleCollider>();
        capsule->setIsTrigger(true);
        capsule->setCenter({0.f, 1.f, 0.f});
        walkers.push_back(&walker.transform());
    }
    engine.tick(0.02f);
    float step = 0.f;
    RaycastHit hit;
    for (auto _ : state) {
        step = step > 1.f ? 0.f : step + 0.02f;  // a walker's pace, to and fro
        for (Transform* w : walkers) w->translate({0.02f * (step > 0.5f ? 1.f : -1.f), 0.f, 0.f}, true);
        const bool found = Physics::raycast({0.f, 3.f, 0.f}, {0.f, 0.f, 1.f}, hit, 50.f, ~0, QueryTriggers::Ignore);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QueryAfterWalkersMoved)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The guide's route over a city of N x N crossing roads, corner to corner.
void BM_RoadRoute(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float span = static_cast<float>(n - 1) * 40.f;
    std::vector<RoadBox> roads;
    for (int i = 0; i < n; ++i) {
        const float at = static_cast<float>(i) * 40.f;
        roads.push_back({{span / 2.f, at}, {span + 8.f, 8.f}});  // along x
        roads.push_back({{at, span / 2.f}, {8.f, span + 8.f}});  // along z
    }
    const RoadGraph graph(roads);
    for (auto _ : state) {
        const std::vector<glm::vec2> way = graph.route({1.f, 2.f}, {span - 3.f, span - 1.f});
        benchmark::DoNotOptimize(way.data());
    }
    state.counters["junctions"] = static_cast<double>(graph.nodeCount());
    state.SetComplexityN(static_cast<int64_t>(graph.nodeCount()));
}
BENCHMARK(BM_RoadRoute)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace cf
