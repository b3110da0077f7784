// One frame of the tank run as it plays after ten minutes: the world speed has risen by one
// every five seconds (120 steps), the road ring and the traffic recycle every few seconds, and
// the tank rams what comes (it is given health enough not to stop the run).
//
//   build/<dir>/bench/cityfire_bench --benchmark_filter=GameplayFrame/tank
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/UiSystem.h"
#include "game/modes/tankRunTank.h"
#include "game/modes/tankRunRoad.h"
#include "game/modes/tankRunController.h"
#include "game/modes/tankRunTraffic.h"
#include "game/play/gameUIController.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kSpeedAfterTenMinutes = 120.f;  // added to the scene's starting speed

void BM_TankGameplayFrame(benchmark::State& state) {
    testing::TempDir data;
    PlayerPrefs::open(data.path());
    Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
    Log::Capture quiet;
    {
        Engine engine;
        registerAllTypes();
        engine.addSystem(std::make_unique<InputSystem>());
        engine.addSystem(std::make_unique<UiSystem>());
        engine.addSystem(std::make_unique<AudioSystem>());
        engine.scenes().loadSceneFileNow("scenes/3_gameplay_tank.json");
        for (int i = 0; i < 3; ++i) engine.tick(kFrame);
        gameUIController::instance->OK_gameplayStart();
        engine.tick(kFrame);
        tankRunController& run = *tankRunController::instance;
        const float roadSpeed = run.c_envi->speed + kSpeedAfterTenMinutes;
        const float trafficSpeed = run.c_traffic->speed + kSpeedAfterTenMinutes;
        run.c_tank->health = 1e12f;
        for (auto _ : state) {
            // Held at the ten-minute pace: the run's own rise would carry a long measurement
            // far beyond it.
            run.c_envi->speed = roadSpeed;
            run.c_traffic->speed = trafficSpeed;
            engine.tick(kFrame);
        }
        state.counters["distance"] = run.distanceMeters;
        state.counters["road_speed"] = run.c_envi->speed;
        state.counters["alive"] = run.pauseGP ? 0 : 1;
    }
    PlayerPrefs::close();
}
BENCHMARK(BM_TankGameplayFrame)->Name("BM_GameplayFrame/tank")->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace cf
