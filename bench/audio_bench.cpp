// The cost of the engine note's pitch on the mixer's thread: one buffer of the sound card
// (1024 stereo frames, 23 ms at 44.1 kHz) read through the pitch effect from a one-second loop.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/SdlMixerBackend.h"

namespace {

void BM_PitchedBuffer(benchmark::State& state) {
    std::vector<std::int16_t> recording(2 * 44100);
    for (std::size_t k = 0; k < recording.size(); ++k) recording[k] = static_cast<std::int16_t>((k * 37) % 20000);
    cf::SdlMixerBackend::Resampler r;
    r.frames = recording.data();
    r.count = 44100;
    r.loop = true;
    r.pitch = static_cast<float>(state.range(0)) / 100.f;
    std::vector<std::int16_t> buffer(2 * 1024);
    for (auto _ : state) {
        r.read(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_PitchedBuffer)->Arg(60)->Arg(100)->Arg(170);

}  // namespace
