// Drawing the open city with Mesa's software renderer at 1280 x 720: the view at the start of
// level 4, the busiest view there is (the whole city from above one corner), and the fire phase
// with both nozzles spraying. The draw call
// count of the frame is reported beside the time. The CPU time is the whole process's, so it
// holds the rasteriser's worker threads as well as the thread that records the draws.
//
//   build/release/bench/cityfire_bench --benchmark_filter=RenderCity
//
// With CITYFIRE_RENDER_BENCH_PICTURES=DIR each view is also written to DIR/render_city_<arg>.png,
// to compare the pictures of two builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <glm/glm.hpp>

#include "app/BuildList.h"
#include "app/registerTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// Every child of the city's root, walked for the extent of what it holds.
void extentOf(const Transform& t, glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 p = t.position();
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    for (const Transform* c : t.children()) extentOf(*c, lo, hi);
}

void BM_RenderCity(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("cityfire_render_bench_" + std::to_string(::getpid()));
    fs::create_directories(data);
    Paths::setAssetsDir(fs::path(CITYFIRE_SOURCE_DIR) / "assets");
    PlayerPrefs::open(data);
    PlayerPrefs::setInt("OPENLEVELS", 4);
    PlayerPrefs::setInt("CURRENTLEVEL1", 4);
    registerAllTypes();
    Screen::setSize({1280, 720});
    {
        Engine engine;
        selectGameMode("fire");
        engine.scenes().setBuildList(buildList());
        engine.scenes().loadSceneFileNow(buildList()[3]);
        for (int i = 0; i < 30; ++i) engine.tick(1.f / 60.f);

        if (state.range(0) == 1) {
            GameObject* city = GameObject::find("City");
            // The view the player sees: the main camera, or the first one drawing when the
            // level's own cameras are not tagged.
            Camera* camera = Camera::main();
            if (!camera && !Camera::allCameras().empty()) camera = Camera::allCameras().front();
            if (!city || !camera) {
                state.SkipWithError("the gameplay scene has no City or no camera");
                return;
            }
            glm::vec3 lo(1e9f), hi(-1e9f);
            extentOf(city->transform(), lo, hi);
            const glm::vec3 centre = (lo + hi) * 0.5f;
            const float reach = std::max(hi.x - lo.x, hi.z - lo.z);
            Transform& view = camera->gameObject().transform();
            view.setPosition(glm::vec3(lo.x, 0.35f * reach, lo.z));
            view.lookAt(centre);
        } else if (state.range(0) == 2) {
            // The fire phase of the level, both nozzles spraying: flames, smoke, embers, the two
            // water jets with their splashes and steam, over the city behind the building.
            GameObject* game = GameObject::find("FireGame");
            if (!game) {
                state.SkipWithError("the gameplay scene has no FireGame");
                return;
            }
            // The objective read, the fire phase begun and its instructions put away, as a
            // player would.
            const auto press = [](std::string_view name) {
                for (GameObject* o : GameObject::findAllByName(name, false))
                    if (Button* b = o->getComponent<Button>()) b->click();
            };
            press("ObjectiveOK");
            engine.tick(1.f / 60.f);
            game->sendMessage("enableFireScene");
            engine.tick(1.f / 60.f);
            press("FireOK");
            if (GameObject* fire = GameObject::find("FireScene"))
                for (int nozzle : {0, 1}) fire->sendMessage("sprayFuncDown", Arg(nozzle));
            for (int i = 0; i < 150; ++i) engine.tick(1.f / 60.f);
        }
        std::string error;
        if (!RenderSystem::get().drawFrameNow(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (const char* dir = std::getenv("CITYFIRE_RENDER_BENCH_PICTURES"))
            RenderSystem::get().screenshotNow((fs::path(dir) / ("render_city_" + std::to_string(state.range(0)) + ".png")).string());
        for (auto _ : state) RenderSystem::get().drawFrameNow();
        const RenderStats& stats = RenderSystem::get().lastStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["mesh_instances"] = stats.meshInstances;
        state.counters["culled"] = stats.culled;
        state.counters["particles"] = stats.particles;
        state.counters["particle_draws"] = stats.particleBatches;
    }
    PlayerPrefs::close();
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_RenderCity)
    ->ArgName("overview")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace cf
