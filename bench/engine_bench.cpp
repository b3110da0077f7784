// The engine's costs that the game leans on every frame, and the store's per-set cost.
//
//   build/app/bench/cityfire_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

constexpr float frame = 1.f / 60.f;

// Trivial per-frame work, the same body for the engine frame and for the raw loop.
class Spinner : public Behaviour {
public:
    void update() override { turns_ += 1; }
    long turns_ = 0;
};

// A component with two plain fields, so the scene file sets fields too.
class Marker : public Behaviour {
public:
    int value = 0;
    float weight = 0.f;
    static void reflect(Reflector<Marker>& r) { r.field("value", &Marker::value).field("weight", &Marker::weight); }
};

void BM_UpdateDispatch(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) GameObject::create("S" + std::to_string(i)).addComponent<Spinner>();
    engine.tick(frame);  // everyone starts
    for (auto _ : state) engine.tick(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

void BM_RawVirtualLoop(benchmark::State& state) {
    Engine engine;
    std::vector<Component*> components;
    for (int i = 0; i < state.range(0); ++i)
        components.push_back(GameObject::create("S" + std::to_string(i)).addComponent<Spinner>());
    for (auto _ : state) {
        for (Component* c : components) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawVirtualLoop)->Arg(10000);

class Sleeper : public Behaviour {};

Routine sleepLong() { co_await waitSeconds(1.0e6f); }

void BM_SleepingRoutines(benchmark::State& state) {
    Engine engine;
    Sleeper* host = GameObject::create("Host").addComponent<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) host->startCoroutine(sleepLong());
    engine.tick(frame);
    for (auto _ : state) engine.tick(frame);
}
BENCHMARK(BM_SleepingRoutines)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StoreSetInt(benchmark::State& state) {
    const testing::TempDir dir;
    KeyValueStore store(dir.path());
    int n = 0;
    for (auto _ : state) {
        if (!store.setInt("CASH", ++n)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond);

// A scene of `count` objects: roots of ten children each, every object with a component whose
// fields are set, some with a reference to their root.
std::string generatedScene(int count) {
    std::string text = R"({ "name": "bench", "objects": [)";
    int made = 0;
    for (int root = 0; made < count; ++root) {
        if (root > 0) text += ",";
        text += R"({ "id": "r)" + std::to_string(root) + R"(", "name": "Root)" + std::to_string(root) +
                R"(", "position": [1, 2, 3], "components": [{ "type": "Marker", "value": 7, "weight": 0.5 }], "children": [)";
        ++made;
        for (int child = 0; child < 9 && made < count; ++child, ++made) {
            if (child > 0) text += ",";
            text += R"({ "name": "C)" + std::to_string(child) + R"(", "rotation": [0, 90, 0], "components": [{ "type": "Marker", "value": )" +
                    std::to_string(made) + R"( }] })";
        }
        text += "] }";
    }
    return text + "] }";
}

// A scene load by its size, and what it asks of the heap: allocations per object of one more
// load, counted outside the timed ones.
void BM_SceneLoad(benchmark::State& state) {
    TypeRegistry::add<Marker>("Marker");
    const std::string scene = generatedScene(static_cast<int>(state.range(0)));
    Engine engine;
    for (auto _ : state) engine.scenes().loadSceneTextNow(scene, "bench.json");
    const double objects = static_cast<double>(engine.scenes().activeScene().objectCount());
    const bench::AllocationCount counted;
    engine.scenes().loadSceneTextNow(scene, "bench.json");
    state.counters["objects"] = objects;
    state.counters["allocs_per_object"] = static_cast<double>(counted.allocations()) / objects;
    state.counters["bytes_per_object"] = static_cast<double>(counted.bytes()) / objects;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneLoad)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace cf
