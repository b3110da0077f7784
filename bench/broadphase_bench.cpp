// The broadphase's tree of still objects rebuilt whole, as the physics step does after leaves
// came into it (a walker that stood still for a couple of steps): Bullet's own build against
// the one the world uses, for a city of N still boxes. Both give the same tree.
//
//   build/release/bench/cityfire_bench --benchmark_filter=StillTreeRebuild
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/physics/StillTree.h"

namespace cf {
namespace {

void fillCity(btDbvt& tree, int count) {
    std::mt19937 rng(7);
    const float across = 10.f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> at(-across, across), size(0.2f, 6.f);
    for (int i = 0; i < count; ++i) {
        const btVector3 c(at(rng), size(rng), at(rng)), half(size(rng), size(rng), size(rng));
        tree.insert(btDbvtVolume::FromCE(c, half), reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)));
    }
}

void BM_StillTreeRebuildBullet(benchmark::State& state) {
    btDbvt tree;
    fillCity(tree, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tree.optimizeTopDown();
        benchmark::DoNotOptimize(tree.m_root);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StillTreeRebuildBullet)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

void BM_StillTreeRebuild(benchmark::State& state) {
    btDbvt tree;
    fillCity(tree, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        detail::rebuildTopDown(tree);
        benchmark::DoNotOptimize(tree.m_root);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StillTreeRebuild)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace cf
