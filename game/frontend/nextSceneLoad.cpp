/*
 * Keeps the splash up for a delay, then moves on to the scene whose build index follows the active
 * one. start() runs the plain path, which loads only after the wait. Start123 is a separate path
 * that begins loading in the background at once and holds back the switch until the same wait is
 * over.
 */
#include "game/frontend/nextSceneLoad.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

// A scene started from a file off the build list has no next scene; -1 makes the load report it.
int followingScene() {
    const int index = Engine::current().scenes().activeScene().buildIndex();
    return index < 0 ? -1 : index + 1;
}

std::string boolText(bool b) { return b ? "True" : "False"; }

std::string progressText(float p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(p));
    return std::string("+ ") + buf;
}

}  // namespace

float nextSceneLoad::splashSeconds(float delay) { return std::fabs(delay) + 0.01f; }

void nextSceneLoad::awake() { playerProgress::onceInADevice(); }

void nextSceneLoad::start() { startCoroutine(loadAfterDelay()); }

Routine nextSceneLoad::loadAfterDelay() {
    // The delay is read once, here, so changing delay_to_load later does not alter a wait already
    // begun.
    co_await waitSeconds(splashSeconds(delay_to_load));
    Engine::current().scenes().loadScene(followingScene());
}

Routine nextSceneLoad::Start123() {
    AsyncO = &Engine::current().scenes().loadSceneAsync(followingScene());
    // Held before the first suspension; otherwise a quick load could replace the splash before its
    // time is up.
    AsyncO->allowSceneActivation = false;
    co_await waitSeconds(splashSeconds(delay_to_load));
    AsyncO->allowSceneActivation = true;
    while (!AsyncO->isDone()) {
        Log::info(boolText(AsyncO->isDone()));
        Log::info(progressText(AsyncO->progress()));
        co_await nextFrame();
    }
    Log::info(progressText(AsyncO->progress()));
    Log::info(boolText(AsyncO->isDone()) + "  done off ");
}

void nextSceneLoad::reflect(Reflector<nextSceneLoad>& r) {
    r.field("delay_to_load", &nextSceneLoad::delay_to_load).method("Start123", &nextSceneLoad::Start123);
}

}  // namespace cf
