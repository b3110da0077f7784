/*
 * Walks the build list one scene at a time. beforeFrame() notices a scene change, whatever caused
 * it, and restarts the stay; after secondsPerScene it requests the next index and waits for that
 * scene to appear. Reaching the end of the list, or waiting too long for a load, sets finished_,
 * which the caller has to poll.
 */
#include "app/Autoplay.h"

#include <cstdio>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "game/progress/playerPrefz.h"
#include "game/progress/statics_.h"

namespace cf {

namespace {
std::string secondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}
}  // namespace

Autoplay::Autoplay(Engine& engine, const std::vector<std::string>& buildList, const Options& options)
    : engine_(engine), buildList_(buildList), level_(options.level.value_or(0)) {
    Log::info("autoplay: the bot cannot play levels yet; visiting every scene for " + secondsText(secondsPerScene) +
              " s each");
}

void Autoplay::beforeFrame(long framesRun, double elapsed) {
    const Scene& scene = engine_.scenes().activeScene();
    // scene_ starts null, so the first call counts as entering a scene. The index is compared too,
    // since a new scene may reuse the old one's address.
    if (&scene != scene_ || scene.buildIndex() != sceneIndex_) {
        scene_ = &scene;
        sceneIndex_ = scene.buildIndex();
        enteredAt_ = elapsed;
        loadRequested_ = false;
        Log::info("autoplay: scene " + std::to_string(sceneIndex_) + " \"" + scene.name() + "\" at " +
                  secondsText(elapsed) + " s (frame " + std::to_string(framesRun) + ")");
    }
    if (elapsed >= nextReport_) {
        Log::info("autoplay: " + secondsText(elapsed) + " s, frame " + std::to_string(framesRun) + ", " +
                  std::to_string(scene.objectCount()) + " objects in \"" + scene.name() + "\"");
        nextReport_ += 2.0;
    }
    // A load requested 5.0 s into a scene has until 6.0 s; a scene change has already cleared
    // loadRequested_ above.
    if (loadRequested_ && elapsed - enteredAt_ >= secondsPerScene + 1.0) {
        Log::error("autoplay: scene " + std::to_string(sceneIndex_ + 1) + " did not load; stopping");
        failed_ = finished_ = true;
        return;
    }
    if (loadRequested_ || elapsed - enteredAt_ < secondsPerScene) return;
    const int next = sceneIndex_ + 1;
    if (sceneIndex_ < 0 || next >= static_cast<int>(buildList_.size())) {
        Log::info("autoplay: done at " + secondsText(elapsed) + " s");
        finished_ = true;
        return;
    }
    // Stored before the load is requested, so the level is in place when the gameplay scene
    // starts.
    if (next == statics_::scene_number_gamePlay && level_ > 0) playerPrefz::setCurrentLevel(1, level_);
    engine_.scenes().loadScene(next);
    loadRequested_ = true;
}

}  // namespace cf
