// Engine core frame costs: the update walk against a plain loop of the same virtual call,
// and a frame with many sleeping routines.
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/Time.h"

namespace {

int g_sink = 0;

class Spinner : public cf::Behaviour {
public:
    void update() override { ++g_sink; }
};

constexpr int kComponents = 10000;

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<cf::Component>> owned;
    std::vector<cf::Component*> items;
    for (int i = 0; i < kComponents; ++i) {
        owned.push_back(std::make_unique<Spinner>());
        items.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (cf::Component* c : items) c->update();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

// The same plain loop over components living on scene objects (the memory layout the engine
// walks), so the difference to the engine frame is the engine's own overhead.
void BM_PlainVirtualLoopOverSceneComponents(benchmark::State& state) {
    cf::Engine engine;
    std::vector<cf::Component*> items;
    for (int i = 0; i < kComponents; ++i) items.push_back(cf::GameObject::create("o").addComponent<Spinner>());
    for (auto _ : state) {
        for (cf::Component* c : items) c->update();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoopOverSceneComponents);

// One object per component, as in a scene.
void BM_EngineFrameOverEnabledComponents(benchmark::State& state) {
    cf::Engine engine;
    for (int i = 0; i < kComponents; ++i) cf::GameObject::create("o").addComponent<Spinner>();
    engine.tick(0.001f);  // every start runs here
    for (auto _ : state) {
        engine.tick(0.001f);
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_EngineFrameOverEnabledComponents);

cf::Routine sleepLong() { co_await cf::waitSeconds(1e9f); }

class Host : public cf::Behaviour {};

void BM_FrameWithSleepingRoutines(benchmark::State& state) {
    cf::Engine engine;
    auto* host = cf::GameObject::create("host").addComponent<Host>();
    for (int i = 0; i < state.range(0); ++i) host->startCoroutine(sleepLong());
    engine.tick(0.001f);
    for (auto _ : state) engine.tick(0.001f);
}
BENCHMARK(BM_FrameWithSleepingRoutines)->Arg(100000);

// Stopping every routine of one host (what deactivating or destroying it does): the cost per
// routine must not grow with the number of routines.
void BM_StopAllRoutinesOfHost(benchmark::State& state) {
    cf::Engine engine;
    auto* host = cf::GameObject::create("host").addComponent<Host>();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) host->startCoroutine(sleepLong());
        state.ResumeTiming();
        host->stopAllCoroutines();
    }
    if (engine.routines().runningCount() != 0) state.SkipWithError("routines survived stopAllCoroutines");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StopAllRoutinesOfHost)
    ->RangeMultiplier(2)
    ->Range(5000, 80000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Stopping routines one by one through their handles, newest first and oldest first.
void BM_StopRoutinesOneByOne(benchmark::State& state) {
    cf::Engine engine;
    auto* host = cf::GameObject::create("host").addComponent<Host>();
    std::vector<cf::RoutineHandle> handles;
    for (auto _ : state) {
        state.PauseTiming();
        handles.clear();
        for (int i = 0; i < state.range(0); ++i) handles.push_back(host->startCoroutine(sleepLong()));
        state.ResumeTiming();
        for (const auto& h : handles) host->stopCoroutine(h);
    }
    if (engine.routines().runningCount() != 0) state.SkipWithError("routines survived stopCoroutine");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StopRoutinesOneByOne)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// "The one X of the level": a static Ref against the handle that looks it up in the active
// scene's context, with as many other registrations beside it as a gameplay scene holds.
class Registered : public cf::Behaviour {
public:
    static inline cf::Ref<Registered> plain;
    static inline cf::SceneSingleton<Registered> scoped;
};
template <int N>
class Neighbour : public cf::Behaviour {
public:
    static inline cf::SceneSingleton<Neighbour> instance;
};
template <int... N>
void registerNeighbours(cf::GameObject& go, std::integer_sequence<int, N...>) {
    ((Neighbour<N>::instance = go.addComponent<Neighbour<N>>()), ...);
}

void BM_StaticRefLookup(benchmark::State& state) {
    cf::Engine engine;
    Registered::plain = cf::GameObject::create("boss").addComponent<Registered>();
    for (auto _ : state) benchmark::DoNotOptimize(Registered::plain.get());
}
BENCHMARK(BM_StaticRefLookup);

void BM_SceneSingletonLookup(benchmark::State& state) {
    cf::Engine engine;
    cf::GameObject& others = cf::GameObject::create("others");
    registerNeighbours(others, std::make_integer_sequence<int, 32>{});
    Registered::scoped = cf::GameObject::create("boss").addComponent<Registered>();  // registered last: the longest scan
    for (auto _ : state) benchmark::DoNotOptimize(Registered::scoped.get());
}
BENCHMARK(BM_SceneSingletonLookup);

}  // namespace
