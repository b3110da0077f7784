/*
 * Lowers the fuel on each physics step, mirrors it to the bar and reports the empty tank to
 * gameController through the once flag.
 */
#include "game/play/fuelHandling.h"

#include "engine/core/Reflector.h"
#include "engine/json/Value.h"
#include "engine/platform/Handheld.h"
#include "engine/ui/Image.h"
#include "game/play/gameController.h"
#include "game/play/soundManager.h"

namespace cf {

void fuelHandling::awake() { instance = this; }

void fuelHandling::fixedUpdate() {
    if (pause) return;
    // At rate 2 a step takes 0.0002, so a full tank lasts about 5000 steps.
    currentfuel += rateToDecrease / -10000.f;
    if (fuelBar) fuelBar->setFillAmount(currentfuel);
    // The fuel keeps falling below zero, so without once every later step would report again.
    if (currentfuel <= 0.f && !once) {
        once = true;
        if (gameController::instance) gameController::instance->LevelFailed_watchVideo();
    }
}

void fuelHandling::refill() {
    soundManager::playFuelSound();
    Handheld::vibrate();
    // The bar follows on the next fixedUpdate that is not paused.
    currentfuel = 1.f;
}

void fuelHandling::snapshot(json::Value& out) const {
    out.set("currentfuel", currentfuel);
    out.set("once", once);
    out.set("pause", pause);
}

void fuelHandling::reflect(Reflector<fuelHandling>& r) {
    r.field("currentfuel", &fuelHandling::currentfuel)
        .field("rateToDecrease", &fuelHandling::rateToDecrease)
        .field("fuelBar", &fuelHandling::fuelBar)
        .field("once", &fuelHandling::once)
        .field("pause", &fuelHandling::pause)
        .method("refill", &fuelHandling::refill);
}

}  // namespace cf
