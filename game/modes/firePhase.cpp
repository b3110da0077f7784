/*
 * Prepares the current level's fire and later switches the screen over to it. At the start the
 * level number picks a row of `arrayLevels`, whose numbers go to the extinguisher controls and
 * whose building gives the fire its place. `enableFireScene()` is a separate, later step that uses
 * nothing from that row: it rearranges the level screen, shows the fire and holds the timer and
 * fuel. References are checked before use, so a scene that leaves one empty just skips that step.
 */
#include "game/modes/firePhase.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/flamesFollowBar.h"
#include "game/modes/extinguisherControls.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameUIController.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"

namespace cf {

// These strings are the keys scene data uses, so renaming one cuts off the scenes that set it.
void settingUI::reflect(Reflector<settingUI>& r) {
    r.field("fuelThing", &settingUI::fuelThing)
        .field("cashBar", &settingUI::cashBar)
        .field("timerUI", &settingUI::timerUI)
        .field("newTimerPosition", &settingUI::newTimerPosition);
}

// A row may omit `building`; it then stays empty and the fire is not moved.
void fireEData::reflect(Reflector<fireEData>& r) {
    r.field("building", &fireEData::building)
        .field("startValueBar", &fireEData::startValueBar)
        .field("reduceSpeed", &fireEData::reduceSpeed)
        .field("incSpeed", &fireEData::incSpeed);
}

void firePhase::start() {
    level = playerProgress::getCurrentLevel(mode);
    // The test for `level < 1` comes first, so a negative level is never cast to a huge unsigned
    // index. On a bad level the controls keep their own rates.
    if (level < 1 || static_cast<std::size_t>(level) > arrayLevels.size()) {
        Log::error("fireExtGame: no fire set up for level " + std::to_string(level) + " (" +
                   std::to_string(arrayLevels.size()) + " levels are set)");
        return;
    }
    // Levels count from 1 and entries from 0: level 2 reads entry 1.
    const fireEData& data = arrayLevels[static_cast<std::size_t>(level - 1)];
    if (fire_cont) {
        fire_cont->fBar_startValue = data.startValueBar;
        fire_cont->fBar_IncRate = data.incSpeed;
        fire_cont->fBar_reduceRate = data.reduceSpeed;
        Log::info(extinguisherControls::formatRate(fire_cont->fBar_IncRate));
    }
    if (data.building) {
        if (fireParts) {
            gameGlobals::posRotSet(fireParts->transform(), data.building->transform());
            // The flames hold their own reference to the building, so they get the one the parts
            // were just placed at.
            if (auto* flames = fireParts->getComponent<flamesFollowBar>()) flames->building = data.building;
        }
        if (fireCObject) gameGlobals::posRotSet(fireCObject->transform(), data.building->transform());
    }
}

void firePhase::settingFunc() {
    if (setting_UI.fuelThing) setting_UI.fuelThing->setActive(false);
    if (setting_UI.cashBar) setting_UI.cashBar->setActive(false);
    // Without both the timer and its marker, the timer stays where it is.
    if (setting_UI.timerUI && setting_UI.newTimerPosition) {
        RectTransform& timer = *setting_UI.timerUI;
        const RectTransform& target = *setting_UI.newTimerPosition;
        timer.transform().setPosition(target.transform().position());
        // On screen a widget sits where its rectangle says: take the marker's placement too.
        timer.anchorMin = target.anchorMin;
        timer.anchorMax = target.anchorMax;
        timer.pivot = target.pivot;
        timer.anchoredPosition = target.anchoredPosition;
    }
}

void firePhase::enableFireScene() {
    settingFunc();
    if (fireCObject) fireCObject->setActive(true);
    // Clearing the flag stops the countdown but keeps the seconds left.
    if (timeController::instance) timeController::instance->start = false;
    // The gauge beside the fire game is held; a scene that keeps its gauge elsewhere has it
    // held all the same, or it would drain on through the fire and end the level.
    fuelHandling* fuel = gameObject().getComponent<fuelHandling>();
    if (!fuel) fuel = fuelHandling::instance.get();
    if (fuel) fuel->pause = true;
    if (gameUIController::instance) {
        gameUIController::instance->controls_UI_active(1, false);
        // A fire reached on foot leaves the walking controls up: the fire has its own buttons.
        gameUIController::instance->controls_UI_active(0, false);
    }
}

void firePhase::reflect(Reflector<firePhase>& r) {
    // `level` and `mode` are not registered, so scene data has no key for them.
    r.field("fireCObject", &firePhase::fireCObject)
        .field("fireParts", &firePhase::fireParts)
        .field("fire_cont", &firePhase::fire_cont)
        .field("setting_UI", &firePhase::setting_UI)
        .field("arrayLevels", &firePhase::arrayLevels)
        .method("enableFireScene", &firePhase::enableFireScene)
        .method("settingFunc", &firePhase::settingFunc);
}

}  // namespace cf
