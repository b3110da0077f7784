/*
 * Moves the gameplay scene between objective, play, pause, cutscene and end states, each built
 * from the same few steps: the time scale, one exclusive panel, the controls with the banner bar,
 * and word to the pause listeners. The first state is chosen on waking; after that a per-frame
 * poll keeps the timer text current and turns a back key press into one step back. Buttons and the
 * level controller drive the rest. End states change what is shown and leave the time scale to
 * their caller. Scenes are left through one routine that restores normal time first, because the
 * time scale is global.
 */
#include "game/play/gameUIController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/backKey.h"
#include "game/play/cashHandler.h"
#include "game/play/gameController.h"
#include "game/play/levelLinks.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {
namespace {

// An index past the last panel hides them all.
constexpr int kNoPanel = 100;
// Compared with the saved level number. It shares its value with kNoPanel by coincidence, so
// either can change without the other.
constexpr int kCutsceneLevel = 100;

// Empty entries are skipped, so a list with gaps still switches the objects it does have.
void setAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const Ref<GameObject>& go : objects)
        if (go) go->setActive(on);
}

void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

void setText(const Ref<Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

// The controller is looked up at each call, so with no gameController in the scene the panels
// still work and the pause goes unannounced.
void notifyPause(bool paused) {
    if (gameController::instance) gameController::instance->pauseDelegate(paused);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and frames

void gameUIController::awake() {
    // The first controller to wake takes the slot; a later one destroys its own game object and
    // leaves the slot as it is.
    if (!instance) instance = this;
    else if (instance.get() != this) GameObject::destroy(gameObject());

    // The time scale may still hold a frozen value, and objectiveRoutine waits in game time, so it
    // has to be back at 1 before the routine starts.
    Time::setTimeScale(kPlaying);
    setActive(loadingImg, true);
    if (startFromObjective) {
        startCoroutine(objectiveRoutine());
    } else {
        // Without an opening objective the level is playable at once: no loading picture, normal
        // time, controls and banner bar on.
        setActive(loadingImg, false);
        Time::setTimeScale(kPlaying);
        setActive(objectivePanel, false);
        showControls();
    }
}

void gameUIController::start() { TolmoFacade::HideCrossPromotionIcons(); }

void gameUIController::update() {
    showTime();
    if (backKey::pressed()) backOneStep();
}

// Writes the text when the number has changed or when timeText points to another object. Comparing
// the object as well means a newly assigned text is filled even if the number stands still, and
// the very first call writes even a 0, since timeShownOn_ starts empty.
void gameUIController::showTime() {
    Text* text = timeText.get();
    const int now = timeController::timeI;
    if (text == nullptr || (text == timeShownOn_.get() && now == timeShown_)) return;
    text->text = std::to_string(now);
    timeShownOn_ = Ref<Text>(text);
    timeShown_ = now;
}

// The back key during a level: an alert closes; the pause panel resumes; an ended level goes
// home as its Home button does; the objective panel leads back to the level selection; a
// running level pauses.
void gameUIController::backOneStep() {
    // Closing an alert uses up the press, so the level beneath it stays as it was.
    if (backKey::closeAlert()) return;
    if (gameController::GamePlayOver) {
        mainMenuButton();
        return;
    }
    // This comes before the pause check because showObjectiveQues opens the pause panel together
    // with the objective. In the other order the key would resume play and leave the objective on
    // screen.
    if (objectivePanel && objectivePanel->activeInHierarchy()) {
        changeScene(gameGlobals::scene_number_levelSelection);
        return;
    }
    // orderPause can be set through reflection, so it is checked against the child count before
    // getChild. Out of range, the pointer is null and the key falls through to the checks for
    // other panels.
    const Transform* pause = panels && orderPause >= 0 && orderPause < panels->transform().childCount()
                                 ? panels->transform().getChild(orderPause)
                                 : nullptr;
    if (pause && pause->gameObject().activeInHierarchy()) resumeButton();
    else if (anyPanelOpen()) return;  // the continue offer waits for its own answer
    else pauseButton();
}

// Looks at the direct children of panels, so a panel added there counts without a change here. A
// child that is on under an inactive parent does not count.
bool gameUIController::anyPanelOpen() const {
    if (!panels) return false;
    for (const Transform* child : panels->transform().children())
        if (child->gameObject().activeInHierarchy()) return true;
    return false;
}

// Opens the level on its objective: the controls go first, the loading picture stays for a short
// wait, then time almost stops and the objective appears.
Routine gameUIController::objectiveRoutine() {
    hideControls();
    // The wait runs while the scale is still 1. At kObjectiveAtStart, 0.01 game seconds would last
    // about 1000 real seconds (0.01 / 0.00001).
    co_await waitSeconds(0.01f);
    // Hidden before the cutscene check, so the level that leaves early there loses its loading
    // picture too.
    setActive(loadingImg, false);
    // That level opens with its cutscene, whose close shows the objective.
    if (!gameGlobals::startCutscene1 && playerProgress::getCurrentLevel(1) == kCutsceneLevel) co_return;
    Time::setTimeScale(kObjectiveAtStart);
    setActive(objectivePanel, true);
    // Repeated after the wait, so controls that were shown in the meantime are hidden again.
    hideControls();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void gameUIController::pauseButton() {
    // An ended level keeps its end panel and its time scale, and shows no advertisement.
    if (!gameController::GamePlayOver) {
        TolmoFacade::ShowInterstitial(PlaceholderName::PauseBtn);
        // Listeners hear of the pause before time slows. On resuming they are told after time and
        // controls are back.
        notifyPause(true);
        Time::setTimeScale(kPaused);
        hideShowPanels(orderPause);
        hideControls();
        hideShowThingsPauseMenu(true);
    }
    // Outside the condition, so the banner bar is hidden even when the pause itself is refused.
    levelLinks::bannerBar(false);
}

// Undoes pauseButton, but does not touch the objective panel: a caller coming from the objective
// must close it first, as OK_gameplayStart does. It does not check whether the level is over.
void gameUIController::resumeButton() {
    Time::setTimeScale(kPlaying);
    hideShowThingsPauseMenu(false);
    showControls();
    hideShowPanels(kNoPanel);
    notifyPause(false);
    levelLinks::bannerBar(true);
}

void gameUIController::restartButton() { changeScene(gameGlobals::scene_number_gamePlay); }

void gameUIController::mainMenuButton() { changeScene(gameGlobals::scene_number_mainMenu); }

void gameUIController::nextLevelButton() {
    // On the last level the button replays it.
    const int level = playerProgress::getCurrentLevel(1);
    // Saved before the scene loads, because the new scene reads the level number as it opens. With
    // 10 levels, 9 becomes 10 and 10 stays 10.
    if (level < gameGlobals::totalLevels) playerProgress::setCurrentLevel(1, level + 1);
    changeScene(gameGlobals::scene_number_gamePlay);
}

// Starts play from the objective by way of resumeButton, so listeners hear pauseDelegate(false)
// even if no pause came before. They hear it before GAMEPLAY_STARTED is set.
void gameUIController::OK_gameplayStart() {
    setActive(objectivePanel, false);
    Time::setTimeScale(kPlaying);
    resumeButton();
    gameGlobals::GAMEPLAY_STARTED = true;
}

// Reopens the objective during play with the pause panel under it. Unlike pauseButton it shows no
// advertisement and leaves PauseMenu_things alone.
void gameUIController::showObjectiveQues() {
    if (gameController::GamePlayOver) return;
    setActive(objectivePanel, true);
    notifyPause(true);
    Time::setTimeScale(kObjectiveReopened);
    hideShowPanels(orderPause);
    hideControls();
}

// The manual fire button is shown exactly when auto fire is off. The flag is set first and does
// not depend on either button being present.
void gameUIController::autoFireF2(bool bVal) {
    gameGlobals::AUTO_FIRE = bVal;
    setActive(fireButton, !bVal);
    if (autoFireButton)
        if (Image* img = autoFireButton->getComponent<Image>()) img->sprite = bVal ? autoFire1 : autoFire2;
}

void gameUIController::openWorld_missionComplete() {
    Time::setTimeScale(kPlaying);
    // Index 10 lies past the five panels the header names, so with that layout none stays open.
    hideShowPanels(10);
    showControls();
    // Repeats the time scale and controls, and adds what is still needed after a pause:
    // PauseMenu_things are hidden and the listeners are told that play goes on.
    resumeButton();
}

// A failed mission also returns straight to play, with no fail panel.
void gameUIController::openWorld_missionFailed() { openWorld_missionComplete(); }

// ---------------------------------------------------------------------------------------------
// Panels and controls

void gameUIController::hideShowPanels(int num) {
    // The child at num is turned on and its siblings off. A number that matches no child, such as
    // -1 or kNoPanel, leaves them all off.
    if (panels) gameGlobals::oneTrueAmongAll(panels->transform(), num);
}

// The banner bar goes with the controls here. Calling hideShowThingsGP directly leaves the bar as
// it is.
void gameUIController::hideControls() {
    hideShowThingsGP(false);
    levelLinks::bannerBar(false);
}

void gameUIController::showControls() {
    hideShowThingsGP(true);
    levelLinks::bannerBar(true);
}

void gameUIController::hideShowThingsGP(bool b) { setAll(GP_things, b); }
void gameUIController::hideShowThingsPauseMenu(bool b) { setAll(PauseMenu_things, b); }

// Switches one set and leaves the others alone, so changing from walking to driving takes two
// calls. A bad index is logged and ignored.
void gameUIController::controls_UI_active(int index, bool bo) {
    // The negative test comes first, because a negative index cast to size_t would turn into a
    // huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= controls_UI.size()) {
        Log::error("gameUIController: no control set " + std::to_string(index) + " (" +
                   std::to_string(controls_UI.size()) + " are set)");
        return;
    }
    setActive(controls_UI[static_cast<std::size_t>(index)], bo);
}

void gameUIController::thisGameSetThisButton(Ref<GameObject> go, bool bo) { setActive(go, bo); }

void gameUIController::showActionButton() { setActive(actionButton, true); }
void gameUIController::actionHideShow(bool b) { setActive(actionButton, b); }
void gameUIController::loadingFunction(bool b_enable) { setActive(loadingImg, b_enable); }

void gameUIController::setObjectiveText(std::string obj) { setText(objectiveText, std::move(obj)); }

void gameUIController::setTextFailMessage(std::string msg) {
    // The holder is searched for by name while the reference is empty and is kept once found. If
    // the search finds nothing the message is dropped, and the next call searches again.
    if (!TextFailMessage) TextFailMessage = GameObject::find("TextFailedMessage");
    if (!TextFailMessage) return;
    if (Text* t = TextFailMessage->getComponent<Text>()) t->text = std::move(msg);
}

// There is no search by name here: with RewardText unset the message is dropped.
void gameUIController::setRewardText(std::string msg) {
    if (!RewardText) return;
    if (Text* t = RewardText->getComponent<Text>()) t->text = std::move(msg);
}

// Changes the display alone. The time scale and the pause listeners are the caller's to handle,
// here and in the fail variants below.
void gameUIController::win() {
    hideShowPanels(orderPass);
    hideControls();
}

// Leaves the text on the fail panel as it is; healthFail and drownFail replace it.
void gameUIController::timeFail() {
    hideShowPanels(orderFail);
    hideControls();
}

void gameUIController::healthFail() {
    hideShowPanels(orderFail);
    setTextFailMessage("Player is dead !");
    hideControls();
}

void gameUIController::drownFail() {
    hideShowPanels(orderFail);
    setTextFailMessage("Player is drowned !");
    hideControls();
}

void gameUIController::Fail_score() {
    hideShowPanels(orderFail);
    // The distance lines are written when the tank run supplies a distance function; otherwise
    // both texts keep their content. The casts drop the fraction, so 123.9 shows as 123m.
    if (auto& tank = levelLinks::tankRun(); tank && tank->distanceMeters) {
        setText(TextColl1, "Distance Covered: " + std::to_string(static_cast<int>(tank->distanceMeters())) + "m");
        // High scores are numbered one above the item, so item 0 reads score 1.
        const float best = playerProgress::getHIGHSCOREf(playerProgress::getCurrentITEM() + 1);
        setText(TextColl2, "Best Distance Covered: " + std::to_string(static_cast<int>(best)) + "m");
    }
    if (cashHandler* cash = cashHandler::instance.get()) {
        // The session's coins are read for the text before addAllCash is called.
        setText(TextColl3, "Coins: " + std::to_string(cash->earnedThisSession()));
        cash->addAllCash();
    }
    hideControls();
}

// Writes levelFailedMessage, a different text from the holder setTextFailMessage uses, and opens
// the panel after the plain fail one: 3 with the default order.
void gameUIController::Fail_text(std::string msg) {
    setText(levelFailedMessage, std::move(msg));
    hideShowPanels(orderFail + 1);
    hideControls();
}

void gameUIController::Fail_watchVideo_panel() {
    hideShowPanels(orderFail + 2);
    hideControls();
    startCoroutine(videoCountDown());
}

Routine gameUIController::videoCountDown() {
    // Zero is shown as well, so the default 5 gives six numbers and about six seconds. A negative
    // total skips the loop and declines without waiting.
    for (int i = total_vc_seconds; i >= 0; --i) {
        setText(countdown_text, std::to_string(i));
        // One real second per number whatever the time scale. (A game-time span equal to the
        // scale means the same, but the offer opens inside a physics step, whose clock lags the
        // frame's, and the first number would then go by within a frame.)
        co_await waitRealtime(1.f);
    }
    panel_after_video();
}

// videoCountDown runs to its end without looking at watchVideoBool, so this check is what stops
// the countdown from declining an offer already accepted.
void gameUIController::panel_after_video() {
    if (!watchVideoBool && gameController::instance) gameController::instance->watchVideoCancelButton();
}

void gameUIController::startingCutsceneOn() {
    // The level may be nearly frozen at this point, and the cutscene needs time to run at normal
    // speed.
    Time::setTimeScale(kPlaying);
    setActive(sCutscene1, true);
    beforeCutsceneOverwrite.invoke();
}

void gameUIController::startingCutsceneClose() {
    setActive(sCutscene1, false);
    // These events run before the time scale drops and the objective opens, so whatever they do to
    // either is overwritten below.
    afterCutsceneOverwrite.invoke();
    // From now on objectiveRoutine goes straight to the objective when this level is loaded.
    gameGlobals::startCutscene1 = true;
    Time::setTimeScale(kObjectiveAtStart);
    setActive(objectivePanel, true);
    hideControls();
}

// The time scale outlives the scene, so it is reset here or the next scene would start frozen. The
// loading picture is switched on first because the current scene stays up until the load takes
// effect on a later frame.
void gameUIController::changeScene(int number) {
    Time::setTimeScale(kPlaying);
    setActive(loadingImg, true);
    Engine::current().scenes().loadScene(number);
}

// ---------------------------------------------------------------------------------------------
// Reflection

void gameUIController::openWorldUI::reflect(Reflector<openWorldUI>& r) {
    // The string is the name the field is looked up by, so renaming the member does not rename it
    // for the data.
    r.field("missionComplete", &openWorldUI::missionComplete);
}

void gameUIController::thisGameButtons::reflect(Reflector<thisGameButtons>& r) {
    r.field("pickUpButton", &thisGameButtons::pickUpButton);
}

void gameUIController::reflect(Reflector<gameUIController>& r) {
    // An operation has to be listed here to be callable by name. skipButton and autoFireFunction
    // have empty bodies but are registered, so a call by name finds them and does nothing.
    r.field("timeText", &gameUIController::timeText)
        .field("GP_things", &gameUIController::GP_things)
        .field("PauseMenu_things", &gameUIController::PauseMenu_things)
        .field("panels", &gameUIController::panels)
        .field("orderPause", &gameUIController::orderPause)
        .field("orderPass", &gameUIController::orderPass)
        .field("orderFail", &gameUIController::orderFail)
        .field("healthBar", &gameUIController::healthBar)
        .field("objectivePanel", &gameUIController::objectivePanel)
        .field("objectiveText", &gameUIController::objectiveText)
        .field("levelFailedMessage", &gameUIController::levelFailedMessage)
        .field("startFromObjective", &gameUIController::startFromObjective)
        .field("fireButton", &gameUIController::fireButton)
        .field("autoFireButton", &gameUIController::autoFireButton)
        .field("autoFire1", &gameUIController::autoFire1)
        .field("autoFire2", &gameUIController::autoFire2)
        .field("loadingImg", &gameUIController::loadingImg)
        .field("arrayC", &gameUIController::arrayC)
        .field("TextColl1", &gameUIController::TextColl1)
        .field("TextColl2", &gameUIController::TextColl2)
        .field("TextColl3", &gameUIController::TextColl3)
        .field("total_vc_seconds", &gameUIController::total_vc_seconds)
        .field("countdown_text", &gameUIController::countdown_text)
        .field("watchVideoBool", &gameUIController::watchVideoBool)
        .field("TextFailMessage", &gameUIController::TextFailMessage)
        .field("RewardText", &gameUIController::RewardText)
        .field("actionButton", &gameUIController::actionButton)
        .field("openWorld_UI", &gameUIController::openWorld_UI)
        .field("thisGameControls", &gameUIController::thisGameControls)
        .field("controls_UI", &gameUIController::controls_UI)
        .field("sCutscene1", &gameUIController::sCutscene1)
        .field("beforeCutsceneOverwrite", &gameUIController::beforeCutsceneOverwrite)
        .field("afterCutsceneOverwrite", &gameUIController::afterCutsceneOverwrite)
        .method("pauseButton", &gameUIController::pauseButton)
        .method("resumeButton", &gameUIController::resumeButton)
        .method("restartButton", &gameUIController::restartButton)
        .method("mainMenuButton", &gameUIController::mainMenuButton)
        .method("nextLevelButton", &gameUIController::nextLevelButton)
        .method("OK_gameplayStart", &gameUIController::OK_gameplayStart)
        .method("showObjectiveQues", &gameUIController::showObjectiveQues)
        .method("skipButton", &gameUIController::skipButton)
        .method("autoFireFunction", &gameUIController::autoFireFunction)
        .method("autoFireF2", &gameUIController::autoFireF2)
        .method("openWorld_missionComplete", &gameUIController::openWorld_missionComplete)
        .method("openWorld_missionFailed", &gameUIController::openWorld_missionFailed)
        .method("hideShowPanels", &gameUIController::hideShowPanels)
        .method("hideControls", &gameUIController::hideControls)
        .method("showControls", &gameUIController::showControls)
        .method("hideShowThingsGP", &gameUIController::hideShowThingsGP)
        .method("hideShowThingsPauseMenu", &gameUIController::hideShowThingsPauseMenu)
        .method("showActionButton", &gameUIController::showActionButton)
        .method("actionHideShow", &gameUIController::actionHideShow)
        .method("loadingFunction", &gameUIController::loadingFunction)
        .method("setObjectiveText", &gameUIController::setObjectiveText)
        .method("setTextFailMessage", &gameUIController::setTextFailMessage)
        .method("setRewardText", &gameUIController::setRewardText)
        .method("win", &gameUIController::win)
        .method("timeFail", &gameUIController::timeFail)
        .method("healthFail", &gameUIController::healthFail)
        .method("drownFail", &gameUIController::drownFail)
        .method("Fail_score", &gameUIController::Fail_score)
        .method("Fail_text", &gameUIController::Fail_text)
        .method("Fail_watchVideo_panel", &gameUIController::Fail_watchVideo_panel)
        .method("panel_after_video", &gameUIController::panel_after_video)
        .method("startingCutsceneOn", &gameUIController::startingCutsceneOn)
        .method("startingCutsceneClose", &gameUIController::startingCutsceneClose)
        .method("changeScene", &gameUIController::changeScene);
}

}  // namespace cf
