#include "game/play/timeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/json/Value.h"
#include "game/play/gameController.h"

namespace cf {

void timeController::awake() {
    if (instance && instance.get() != this) {
        GameObject::destroy(gameObject());
        return;
    }
    instance = this;
}

void timeController::fixedUpdate() {
    if (!start) return;
    time -= Time::deltaTime();
    timeI = static_cast<int>(time);
    if (time < kExpiry) {
        start = false;
        time = 0.f;
        timeI = 0;
        closeTimerLevel();
        if (gameController::instance) gameController::instance->LevelFailed_watchVideo();
    }
}

void timeController::startTimerLevel(int numT) {
    if (timerUI) timerUI->setActive(true);
    start = true;
    time = static_cast<float>(numT);
    // The display reads the new limit at once, not the last level's value until the first step
    // (a level that starts under a cutscene would show it for the whole cutscene).
    timeI = numT;
}

void timeController::closeTimerLevel() {
    if (timerUI) timerUI->setActive(false);
    start = false;
}

void timeController::snapshot(json::Value& out) const {
    out.set("start", start);
    out.set("time", time);
    out.set("timeI", timeI);
}

void timeController::reflect(Reflector<timeController>& r) {
    r.field("start", &timeController::start)
        .field("timerUI", &timeController::timerUI)
        .method("startTimerLevel", &timeController::startTimerLevel)
        .method("closeTimerLevel", &timeController::closeTimerLevel)
        .method("pause", &timeController::pause)
        .method("resume", &timeController::resume)
        .method("addTime", &timeController::addTime);
}

}  // namespace cf
