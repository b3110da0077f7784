/*
 * Runs the fight with the fire: presses become spray, spray shrinks the fire bar, and a spent tank
 * has to be pumped up again. An accepted press only sets a flag, from the on-screen button or from
 * a key; update then moves the bar and lets checkPress start, time and stop each nozzle.
 * refillFunc is the way back from an empty tank. Tank state is kept per nozzle, but the bar's
 * direction and the spray sound are shared by both. start has to run before the first update,
 * since it settles the tank time and the shrinking rate.
 */
#include "game/modes/extinguisherControls.h"

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Handheld.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/gameController.h"
#include "game/play/gameUIController.h"
#include "game/play/soundManager.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

// Stored under both hint keys. The refresh methods ask only whether a key exists, so the number is
// not read back here.
constexpr int kUnlockedHint = 10;
constexpr const char* kNozzleButtons[2] = {"Fire1", "Fire2"};

// Accepts null because child() returns null for a button or hint the scene does not have.
void setActive(GameObject* go, bool on) {
    if (go) go->setActive(on);
}

}  // namespace

// Items 0 to 3 carry fixed times and ignore the scene's value. Any other item adds 4 s to it and
// gets no bonus: a default of 5 gives 9 s.
extinguisherControls::extinguisher extinguisherControls::extinguisherFor(int item, float defaultSprayTime) {
    switch (item) {
        case 0: return {10.f, 0.f};
        case 1: return {13.f, 0.4f};
        case 2: return {15.f, 0.8f};
        case 3: return {16.5f, 1.2f};
        default: return {defaultSprayTime + 4.f, 0.f};
    }
}

// %g keeps six significant digits and drops trailing zeros, so 2.0 prints as "2" and the float
// nearest 5.4 as "5.4".
std::string extinguisherControls::formatRate(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Guards the entry points that take a nozzle number. It must come before any array access, because
// the per-nozzle arrays have exactly two elements.
bool extinguisherControls::checkNozzle(int i, const char* what) const {
    if (valid(i)) return true;
    Log::error(std::string("fireExtgCanvas: ") + what + " for nozzle " + std::to_string(i) + ", there are nozzles 0 and 1");
    return false;
}

// Returns null for a list that is too short, an unset entry or a button without a child k, so
// scenes may leave these parts out.
GameObject* extinguisherControls::child(const std::vector<Ref<GameObject>>& buttons, int i, int k) const {
    if (static_cast<std::size_t>(i) >= buttons.size() || !buttons[static_cast<std::size_t>(i)]) return nullptr;
    const Transform& t = buttons[static_cast<std::size_t>(i)]->transform();
    return k < t.childCount() ? &t.getChild(k)->gameObject() : nullptr;
}

// The text is written only while showing, so percentageRefill has to be updated before the call.
void extinguisherControls::showPercent(int i, bool shown) {
    GameObject* label = child(sprayButtons, i, 0);
    if (!label) return;
    label->setActive(shown);
    if (!shown) return;
    if (Text* t = label->getComponentInChildren<Text>()) t->setText(std::to_string(percentageRefill[static_cast<std::size_t>(i)]) + "%");
}

// The two button lists use this in opposition: a spray button looks empty while its tank is spent,
// a refill button while there is nothing to refill. Passing false clears the override with an
// empty reference.
void extinguisherControls::setEmptyLook(const std::vector<Ref<GameObject>>& buttons, int i, bool emptyLook) {
    if (static_cast<std::size_t>(i) >= buttons.size() || !buttons[static_cast<std::size_t>(i)]) return;
    if (Image* img = buttons[static_cast<std::size_t>(i)]->getComponent<Image>())
        img->overrideSprite = emptyLook ? sprEmpty : AssetRef<Sprite>();
}

void extinguisherControls::start() {
    if (fireBar) fireBar->setFillAmount(fBar_startValue);
    else Log::error("fireExtgCanvas: no fire bar is set");
    for (int i = 0; i < 2; ++i) {
        showPercent(i, false);
        setEmptyLook(refillButtons, i, true);
    }
    // The scene's limit_gallon goes in as the default before it is overwritten, and the bonus is
    // added to the scene's rate: item 1 on a rate of 2 gives 13 s and 2.4. Running this twice
    // would add the bonus twice.
    const extinguisher e = extinguisherFor(playerProgress::getCurrentITEM(), limit_gallon);
    limit_gallon = e.sprayTime;
    fBar_IncRate += e.bonus;
    Log::info(formatRate(fBar_IncRate));
    refreshIndications1();
}

void extinguisherControls::hideUnderPanels() {
    if (!controlsUI) return;
    const gameUIController* ui = gameUIController::instance.get();
    const bool covered = gameController::GamePlayOver || (ui && ui->anyPanelOpen());
    // Nothing happens unless the visibility has to change, so held buttons are released once, at
    // the moment the controls disappear.
    if (controlsUI->activeSelf() == !covered) return;
    controlsUI->setActive(!covered);
    if (covered)
        for (int i = 0; i < 2; ++i)
            if (sprayPressed[static_cast<std::size_t>(i)]) sprayFuncUp(i);  // a hidden button is let go
}

void extinguisherControls::update() {
    hideUnderPanels();
    // getKey is true for as long as the key is down, so a held key refills on every frame: 50
    // frames reach 100 % and the next one restores the tank.
    if (Input::getKey(KeyCode::U)) refillFunc(0);
    if (Input::getKey(KeyCode::I)) refillFunc(1);
    readNozzleButtons();
    // The bar moves before checkPress looks at the presses, so a new press or release turns the
    // bar around one frame later.
    fireProgress();
    checkPress(0);
    checkPress(1);
    hideUnderPanels();  // the fire may have gone out just now: the pass panel's first frame shows alone
}

void extinguisherControls::readNozzleButtons() {
    // Behind the instruction panel the buttons are out of reach; so are the keys.
    const bool panelUp = instructionPanel && instructionPanel->activeInHierarchy();
    for (int i = 0; i < 2; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Overwritten on every frame, so letting go of a key needs no handling of its own, and a
        // key held behind the panel counts as soon as the panel is gone.
        buttonHeld[n] = !panelUp && Input::getButton(kNozzleButtons[n]);
        // An empty extinguisher refuses the key as it refuses the button: a buzz, no spray.
        if (buttonHeld[n] && Input::getButtonDown(kNozzleButtons[n]) && emptiedTank[n]) {
            Handheld::vibrate();
            soundManager::playErrorSound();
        }
    }
}

void extinguisherControls::fireProgress() {
    if (!fireBar) return;
    // The fire stands still while the player cannot fight it: behind the instruction panel,
    // which must be read and closed first, and under the level's panels (pause), which freeze
    // the game. Otherwise a player who reads the panel or pauses comes back to a lost level.
    const gameUIController* ui = gameUIController::instance.get();
    const bool held = (instructionPanel && instructionPanel->activeInHierarchy()) || (ui && ui->anyPanelOpen());
    // The names read backwards: fBar_IncBool means that a nozzle is spraying, fBar_IncRate is then
    // the speed at which the fire shrinks, and fBar_reduceRate is the speed at which it grows.
    const float rate = fBar_IncBool ? -fBar_IncRate : fBar_reduceRate;
    // The rates are tuned as steps of a 60 Hz frame. Taken as such on a phone that draws 30 frames
    // a second, the fire would move half as fast while each nozzle still empties in its seconds:
    // a slow device would lose levels a fast one wins. So a frame moves the bar by its share of
    // 60 Hz steps; at 60 Hz that is one step, exactly as tuned.
    const float steps = Time::deltaTime() / kTunedFrame;
    // With rate -2 and constRate 0.001, a frame of 1/30 s is two steps and moves the bar by
    // -0.004.
    if (!held) fireBar->setFillAmount(fireBar->fillAmount() + rate * constRate * steps);
    // Read back from the bar, not computed, and checked even while the fire is held, so a fill set
    // from elsewhere also ends the level.
    const float fill = fireBar->fillAmount();
    // Both are repeated every frame while they hold; the level controller takes the first.
    if (fill > kFailAbove && gameController::instance) gameController::instance->LevelFailed(failiures::timeFail);
    if (fill <= kPassAtOrBelow) {
        if (totalBar) totalBar->setActive(false);
        if (gameController::instance) gameController::instance->LevelPassed();
    }
}

// Finger and key are alternatives: either keeps the nozzle open, and an empty tank overrides both.
// It runs once per frame for each nozzle, because it adds that frame's time to the tank.
void extinguisherControls::checkPress(int i) {
    if (!checkNozzle(i, "checkPress")) return;
    const auto n = static_cast<std::size_t>(i);
    if (!(sprayPressed[n] || buttonHeld[n]) || emptiedTank[n]) {
        sprayOff(i);
        return;
    }
    sprayOn(i);
    currentDurSpray[n] += Time::deltaTime();
    // The spray itself stops on the next frame, through the branch above. sprayPressed stays set,
    // so a finger that is still down sprays again once the tank is restored.
    if (currentDurSpray[n] >= limit_gallon) {
        emptiedTank[n] = true;
        setEmptyLook(sprayButtons, i, true);
        setEmptyLook(refillButtons, i, false);
        showPercent(i, true);
        refreshIndications2(i);
    }
}

void extinguisherControls::sprayOn(int i) {
    if (!checkNozzle(i, "sprayOn")) return;
    const auto n = static_cast<std::size_t>(i);
    // checkPress calls this on every spraying frame; only the first gets past here, so the sound
    // and the preference are not triggered again each frame.
    if (sprBool[n]) return;
    sprBool[n] = true;
    if (n < sprayGParts.size() && sprayGParts[n]) sprayGParts[n]->setActive(true);
    fBar_IncBool = true;
    if (soundSpl) soundSpl->play();
    // The key must be stored before the refresh, which hides the hints only when it finds it.
    PlayerPrefs::setInt(handInd, kUnlockedHint);
    refreshIndications1();
}

void extinguisherControls::sprayOff(int i) {
    if (!checkNozzle(i, "sprayOff")) return;
    const auto n = static_cast<std::size_t>(i);
    if (!sprBool[n]) return;
    sprBool[n] = false;
    if (n < sprayGParts.size() && sprayGParts[n]) sprayGParts[n]->setActive(false);
    // The bar keeps falling while the other nozzle sprays. 1 - n cannot wrap, since checkNozzle
    // let only 0 and 1 through.
    fBar_IncBool = sprBool[1 - n];
    if (!fBar_IncBool && soundSpl) soundSpl->stop();
}

void extinguisherControls::sprayFuncDown(int i) {
    if (!checkNozzle(i, "spray pressed")) return;
    if (emptiedTank[static_cast<std::size_t>(i)]) {
        Handheld::vibrate();
        soundManager::playErrorSound();
        // Ends a spray that is still showing from the frame in which the tank ran out, without
        // waiting for checkPress.
        sprayOff(i);
        return;
    }
    sprayPressed[static_cast<std::size_t>(i)] = true;
}

// Only the finger's flag is cleared. The spray ends at the next checkPress, and not even then if
// the key still holds the nozzle.
void extinguisherControls::sprayFuncUp(int i) {
    if (!checkNozzle(i, "spray released")) return;
    sprayPressed[static_cast<std::size_t>(i)] = false;
    Log::info("up");
}

void extinguisherControls::refillFunc(int i) {
    if (!checkNozzle(i, "refill")) return;
    const auto n = static_cast<std::size_t>(i);
    // Taps 1 to 50 bring the tank from 0 to 100 %, and tap 51 falls through to the restore below.
    // The percentage rises only while the tank is empty, so a usable tank stays at 0 and is
    // refused here.
    if (percentageRefill[n] < 100) {
        if (emptiedTank[n]) {
            PlayerPrefs::setInt(handIndRefill, kUnlockedHint);
            refreshIndications2(i);
            percentageRefill[n] += kRefillStep;
            showPercent(i, true);
        } else {
            Handheld::vibrate();
            soundManager::playErrorSound();
        }
        return;
    }
    showPercent(i, false);
    percentageRefill[n] = 0;
    setEmptyLook(sprayButtons, i, false);
    setEmptyLook(refillButtons, i, true);
    emptiedTank[n] = false;
    // Without this reset the time would still be at the limit, and the first spraying frame would
    // empty the tank again.
    currentDurSpray[n] = 0.f;
}

void extinguisherControls::ButtonOkConfirm() {
    // Hiding the panel is also what lets the fire move and the nozzle keys count, since both check
    // whether it is active.
    if (instructionPanel) instructionPanel->setActive(false);
    if (timeController::instance) timeController::instance->startTimerLevel(kTimerSeconds);
}

void extinguisherControls::refreshIndications1() {
    // One key serves both nozzles, so the first spray from either hides both hints, and the stored
    // key keeps them hidden in later games.
    const bool shown = !PlayerPrefs::hasKey(handInd);
    for (int i = 0; i < 2; ++i) setActive(child(sprayButtons, i, 1), shown);
}

void extinguisherControls::refreshIndications2(int i) {
    if (!checkNozzle(i, "refill hint")) return;
    setActive(child(refillButtons, i, 1), !PlayerPrefs::hasKey(handIndRefill));
}

// Only the scene's settings and the callable methods are registered. Tank, press and refill state
// stay out and start from the defaults in the class.
void extinguisherControls::reflect(Reflector<extinguisherControls>& r) {
    r.field("sprayButtons", &extinguisherControls::sprayButtons)
        .field("refillButtons", &extinguisherControls::refillButtons)
        .field("sprEmpty", &extinguisherControls::sprEmpty)
        .field("limit_gallon", &extinguisherControls::limit_gallon)
        .field("totalBar", &extinguisherControls::totalBar)
        .field("fireBar", &extinguisherControls::fireBar)
        .field("fBar_startValue", &extinguisherControls::fBar_startValue)
        .field("fBar_reduceRate", &extinguisherControls::fBar_reduceRate)
        .field("fBar_IncRate", &extinguisherControls::fBar_IncRate)
        .field("sprayGParts", &extinguisherControls::sprayGParts)
        .field("soundSpl", &extinguisherControls::soundSpl)
        .field("constRate", &extinguisherControls::constRate)
        .field("instructionPanel", &extinguisherControls::instructionPanel)
        .field("controlsUI", &extinguisherControls::controlsUI)
        .method("sprayFuncDown", &extinguisherControls::sprayFuncDown)
        .method("sprayFuncUp", &extinguisherControls::sprayFuncUp)
        .method("refillFunc", &extinguisherControls::refillFunc)
        .method("ButtonOkConfirm", &extinguisherControls::ButtonOkConfirm)
        .method("sprayOn", &extinguisherControls::sprayOn)
        .method("sprayOff", &extinguisherControls::sprayOff)
        .method("checkPress", &extinguisherControls::checkPress)
        .method("fireProgress", &extinguisherControls::fireProgress)
        .method("refreshIndications1", &extinguisherControls::refreshIndications1)
        .method("refreshIndications2", &extinguisherControls::refreshIndications2);
}

}  // namespace cf
