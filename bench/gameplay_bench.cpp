// What one frame of a fire level costs while the autopilot plays it headless: level 4 from the
// splash through the menus to the pass panel; every engine frame from the confirmed objective
// to the end panel is timed on its own. The bot's own thinking runs between frames and is not
// counted, nor are the menus and scene loads before the level. Counters: the mean and the 99th
// percentile of the frame cost (ms), the frames played, and whether the level was passed.
//
//   build/<dir>/bench/cityfire_bench --benchmark_filter=GameplayFrame/level4
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "app/BuildList.h"
#include "app/Options.h"
#include "app/SuiteSettings.h"
#include "app/autopilot/Autopilot.h"
#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr long kMostFrames = 60L * 60 * 30;  // half an hour of play: the bot has given up long before

struct LevelRun {
    std::vector<double> frameMs;
    bool passed = false;
};

// Level 4 from a store in which it is the last open level, as a player who got that far has it.
LevelRun playLevel4() {
    testing::TempDir data;
    PlayerPrefs::open(data.path());
    playerProgress::onceInADevice();
    playerProgress::setOpenLevels(4);
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.level = 4;
    options.count = 1;
    applySuiteSettings(options);

    LevelRun run;
    {
        ScriptInputSource input;
        Engine engine;
        registerAllTypes();
        engine.addSystem(std::make_unique<InputSystem>()).addSource(input);
        engine.addSystem(std::make_unique<UiSystem>());
        engine.addSystem(std::make_unique<AudioSystem>());
        engine.scenes().setBuildList(buildList());
        engine.scenes().loadSceneFileNow(buildList().front());
        autopilot::Autopilot bot(engine, input, options);
        run.frameMs.reserve(20000);
        for (long frame = 0; frame < kMostFrames; ++frame) {
            bot.beforeFrame(static_cast<double>(frame) / 60.0);
            if (bot.finished()) break;
            const bool inLevel = bot.inLevel();
            const auto began = std::chrono::steady_clock::now();
            engine.tick(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            // The menus and the scene loads around the level are not what a frame of play costs.
            if (inLevel) run.frameMs.push_back(ms);
        }
        run.passed = bot.finished() && bot.exitCode() == 0;
        engine.applicationQuit();
    }
    PlayerPrefs::close();
    return run;
}

void BM_GameplayFrameLevel4(benchmark::State& state) {
    Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
    selectGameMode("fire");
    Log::Capture quiet;
    std::vector<double> all;
    int passed = 0, runs = 0;
    for (auto _ : state) {
        LevelRun run = playLevel4();
        const double total = std::accumulate(run.frameMs.begin(), run.frameMs.end(), 0.0);
        state.SetIterationTime(total / 1000.0);
        all.insert(all.end(), run.frameMs.begin(), run.frameMs.end());
        passed += run.passed ? 1 : 0;
        ++runs;
    }
    if (all.empty()) return;
    const double mean = std::accumulate(all.begin(), all.end(), 0.0) / static_cast<double>(all.size());
    const auto p99 = all.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(all.size() - 1) * 0.99);
    std::nth_element(all.begin(), p99, all.end());
    state.counters["mean_ms"] = mean;
    // The mean of the quicker nine frames in ten: a frame the machine gave to someone else
    // (a shared machine does) weighs on the mean above, hardly on this one. For comparing two
    // builds run one after the other; the budget is on the mean.
    {
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        const auto keep = static_cast<std::ptrdiff_t>(sorted.size() * 9 / 10);
        state.counters["mean90_ms"] =
            std::accumulate(sorted.begin(), sorted.begin() + keep, 0.0) / static_cast<double>(std::max<std::ptrdiff_t>(keep, 1));
    }
    state.counters["p99_ms"] = *p99;
    state.counters["frames"] = static_cast<double>(all.size()) / runs;
    state.counters["passed"] = static_cast<double>(passed) / runs;
}
// One level is some five thousand frames: a couple of plays give a steady percentile.
BENCHMARK(BM_GameplayFrameLevel4)
    ->Name("BM_GameplayFrame/level4")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cf
