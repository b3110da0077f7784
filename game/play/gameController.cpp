/*
 * Sets a level up from the stored progress and takes it to its end. awake picks the level and
 * seeds the timer, start brings up the music, and later LevelPassed, LevelFailed or
 * LevelFailed_watchVideo ends play. These three share GamePlayOver as a gate, so the first to
 * arrive wins, and a pass or a final fail then closes the session in gpEndCommon. The continue
 * offer sets the same flag but leaves the session open; while it is up, offerOpen_ decides whether
 * a reward or a decline still counts.
 */
#include "game/play/gameController.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/json/Value.h"
#include "engine/platform/Application.h"
#include "engine/platform/Handheld.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameUIController.h"
#include "game/play/levelLinks.h"
#include "game/play/oneShotAudio.h"
#include "game/play/soundManager.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {
namespace {

// Time scales of the level's end states; never 0, so timed routines keep running.
constexpr float kLevelOver = 0.001f;
// One game second takes 500 real seconds at this scale and 1000 at kLevelOver, so a wait in game
// time that spans a level's end stretches by as much.
constexpr float kContinueOffer = 0.002f;

// Positions in soundsList; a plain enum, so the values convert to the index playJingle takes.
enum Jingle : std::size_t { kFailJingle = 0, kPassJingle = 1 };

// The panel controller the level's ends go through.
gameUIController* panels() { return gameUIController::instance.get(); }

// The parameters live in the coroutine's own frame, so after the wait the handle can still tell
// whether the controller exists. A bare this could not.
Routine failAfter(Ref<gameController> self, float seconds, failiures condition) {
    co_await waitSeconds(seconds);
    if (self) self->LevelFailed(condition);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void gameController::awake() {
    // Taken first, because startRoutine measures its short wait from this moment.
    createdAt_ = Time::timeAsDouble();
    // A stored level of 0 or below becomes 1 in the store itself, not just in currentLevel, since
    // startRoutine reads the store again for its LevelPlay event.
    if (playerProgress::getCurrentLevel(MODE_LEVELS) <= 0) playerProgress::setCurrentLevel(MODE_LEVELS, 1);
    TolmoFacade::HideSplashOverlay();
    // A second controller (a scene with two) removes its object but still sets the level up.
    if (!instance) instance = this;
    else if (instance.get() != this) GameObject::destroy(gameObject());

    all_static_zero();
    currentLevel = playerProgress::getCurrentLevel(MODE_LEVELS);
    // Without a row only the timer and the objective are skipped; the rest of the setup goes on.
    if (const levelData* row = levelRow()) {
        timeController::time = static_cast<float>(row->time);
        if (ui_controller && ui_controller->objectiveText) ui_controller->objectiveText->text = row->description;
        gameGlobals::levelObjective = row->description;
    }
    if (levels_objs_toActive) levels_obj_set();
    pauseDelegate += [this](bool paused) { onPauseChanged(paused); };
}

// Modes and levels count from 1 but the table from 0: level 3 of mode 1 is LD[0].lData[2]. Returns
// null, after logging an error, when the table does not reach that far, so callers must check the
// result.
const gameController::levelData* gameController::levelRow() const {
    const auto mode = static_cast<std::size_t>(MODE_LEVELS - 1);
    // A mode of 0 would have wrapped to a huge index above, which the size test rejects.
    // currentLevel is tested against 1 before its cast for the same reason.
    if (mode >= LD.size() || currentLevel < 1 || static_cast<std::size_t>(currentLevel) > LD[mode].lData.size()) {
        Log::error("gameController: the level table has no row for level " + std::to_string(currentLevel) +
                   " of mode " + std::to_string(MODE_LEVELS) + "; the timer and the objective keep their values");
        return nullptr;
    }
    return &LD[mode].lData[static_cast<std::size_t>(currentLevel - 1)];
}

// Puts the level's flags and counters back to their starting values. enemyTotal becomes 100
// whatever it held, so a mode must call setEnemyTotal after awake for its number to stay.
void gameController::all_static_zero() {
    GamePlayOver = false;
    enemyKilled = 0;
    enemyTotal = 100;
    gameGlobals::GAMEPLAY_STARTED = false;
}

void gameController::levels_obj_set() {
    if (!levels_objs_toActive) return;
    // The index is zero-based: level 1 passes 0.
    gameGlobals::oneTrueAmongAll(levels_objs_toActive->transform(), currentLevel - 1);
}

void gameController::start() { startCoroutine(startRoutine()); }

// The music starts before the wait and the event is logged after it. If 0.004 s have gone by since
// awake, 0.006 s are left to wait; if 0.01 s or more have gone by, there is no wait at all.
Routine gameController::startRoutine() {
    Application::setTargetFrameRate(300);
    startLevelMusic();
    // The 0.01 s count from the level's creation, like the objective panel's: that panel then
    // nearly stops time, and a wait begun a frame later would last for many minutes.
    if (const double left = createdAt_ + 0.01 - Time::timeAsDouble(); left > 0)
        co_await waitSeconds(static_cast<float>(left));
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::LevelPlay, playerProgress::getCurrentLevel(MODE_LEVELS));
}

void gameController::startLevelMusic() {
    if (gameGlobals::music) {
        if (bgSound) {
            bgSound->setLoop(true);
            bgSound->play();
            // The reference volume for soundLow and recoverSound. Running this while the music is
            // lowered would make the lowered volume the new normal.
            soundVol = bgSound->volume();
        }
        AudioListener::setVolume(1.f);
    } else {
        if (bgSound) bgSound->setEnabled(false);
        AudioListener::setVolume(0.f);
    }
}

// ---------------------------------------------------------------------------------------------
// Pass

void gameController::LevelPassed() {
    if (GamePlayOver) return;
    if (bgSound) bgSound->stop();
    playJingle(kPassJingle);
    // Set before the panels change and GP_over is sent, so an end triggered from either is turned
    // away by the check above.
    GamePlayOver = true;
    Time::setTimeScale(kLevelOver);
    if (gameUIController* ui = panels()) {
        ui->hideShowPanels(ui->orderPass);
        ui->hideControls();
    }
    commonGamePlayOver();
    // The level's result is one unit in the store: the next level never opens without its
    // reward and its session count, nor the other way round.
    const PlayerPrefs::Batch result;
    // Replaying an older level never changes the open count.
    if (currentLevel >= playerProgress::getOpenLevels()) playerProgress::setOpenLevels(currentLevel + 1);
    // Level 3 pays 3 * 100 + 200 = 500, and a replayed level pays again.
    playerProgress::addCash(passReward(currentLevel));
    // Called while result is still in scope, so the session count added in there belongs to the
    // same batch as the open level and the cash.
    gpEndCommon(true);
}

// Looks the method up by its reflected name and passes no argument, so the overload without
// parameters runs when the time is up. If the level has ended some other way by then, that call
// returns at once.
void gameController::LevelPassed(float time) { invoke("LevelPassed", time); }
void gameController::LevelPassed_delay(float time1) { invoke("LevelPassed", time1); }

// Reaches every LevelPassed on this object and on the player. The last argument asks for an error
// when nobody answers, which a player without such a method brings about.
void gameController::invokePass() {
    gameObject().sendMessage("LevelPassed", {}, true);
    if (currentPlayer) currentPlayer->sendMessage("LevelPassed", {}, true);
}

// ---------------------------------------------------------------------------------------------
// Fail

void gameController::LevelFailed() { LevelFailed(failiures::timeFail); }
void gameController::levelFailedOnTime() { LevelFailed(failiures::timeFail); }

void gameController::LevelFailed(failiures condition) {
    if (GamePlayOver) return;
    if (bgSound) bgSound->stop();
    playJingle(kFailJingle);
    commonGamePlayOver();
    Log::info("failed");
    GamePlayOver = true;
    if (gameUIController* ui = panels()) {
        // Each kind has its own way of showing the fail; only the timer's picks the panel and
        // hides the controls right here.
        switch (condition) {
            case failiures::timeFail:
                ui->hideShowPanels(ui->orderFail);
                ui->hideControls();
                break;
            case failiures::healthFail: ui->healthFail(); break;
            case failiures::drowned: ui->drownFail(); break;
            case failiures::score: ui->Fail_score(); break;
            case failiures::text: ui->Fail_text(textFail); break;
            // These two end the level and close the session without opening a panel.
            case failiures::nothingJustFail:
            case failiures::crashFail: break;
        }
    }
    invoke("muteAListener", 1.f);
    Time::setTimeScale(kLevelOver);
    gpEndCommon(false);
}

Routine gameController::delayGameOver(float time1, failiures conditon) {
    return failAfter(Ref<gameController>(this), time1, conditon);
}

Routine gameController::delayGameOver(float time1, std::string msg) {
    // A free routine holding a handle: the caller's component hosts it, and this controller may
    // be gone by the time it wakes.
    return [](Ref<gameController> self, float seconds, std::string text) -> Routine {
        co_await waitSeconds(seconds);
        if (!self) co_return;
        // Must be set before the call below, which hands textFail to the panel.
        self->textFail = std::move(text);
        self->LevelFailed(failiures::text);
    }(Ref<gameController>(this), time1, std::move(msg));
}

// ---------------------------------------------------------------------------------------------
// The continue offer

void gameController::LevelFailed_watchVideo() {
    if (GamePlayOver) return;
    GamePlayOver = true;
    Time::setTimeScale(kContinueOffer);
    // Nothing here sets watchVideo back to false, so the first call makes the offer and a later
    // one, after a decline or a resumed level, goes on to the final fail.
    if (!watchVideo) {
        watchVideo = true;
        offerOpen_ = true;
        // Returns with the session still open: no jingle, no session count and no interstitial
        // until the offer is declined.
        if (ui_controller) ui_controller->Fail_watchVideo_panel();
        return;
    }
    // The offer is made once per level: this is the final fail.
    if (bgSound) bgSound->stop();
    playJingle(kFailJingle);
    commonGamePlayOver();
    Log::info("failed");
    // Comes before the score panel, so that a new best distance is already stored when the panel
    // shows it.
    highScores1();
    if (ui_controller) ui_controller->Fail_score();
    gpEndCommon(false);
    invoke("muteAListener", 1.f);
}

void gameController::watchVideoTime() {
    if (ui_controller) ui_controller->watchVideoBool = true;
    TolmoFacade::LogEvent("watch_video_to_continue_level_with_extra_time");
    // The reward comes later; by then this level may have been declined or left.
    Ref<gameController> self(this);
    TolmoFacade::ShowRewardedVideo(PlaceholderName::RewardedLocation1,
                                   [self](const std::string& adState, const std::string&) {
                                       // Resumes only for a completed video, a controller that
                                       // still exists and an offer that is still open. self has to
                                       // be tested before offerOpen_ is read through it.
                                       if (adState != kRewardedAdState || !self || !self->offerOpen_) return;
                                       self->resumeFromVideo();
                                       // The tank run and its callback are both optional. It is
                                       // told last, when GamePlayOver is already false and time
                                       // runs at full speed again.
                                       if (auto& tank = levelLinks::tankRun(); tank && tank->resumeFromVideo)
                                           tank->resumeFromVideo();
                                   });
}

void gameController::watchVideoCancelButton() {
    // Declining twice (the button, then the countdown running out) must not fail twice.
    if (!offerOpen_) return;
    offerOpen_ = false;
    // GamePlayOver has been true since the offer opened. It has to drop here, or the call below
    // would return at its first check and the level would never reach its final fail.
    GamePlayOver = false;
    LevelFailed_watchVideo();
}

void gameController::resumeFromVideo() {
    // Closed first, so a countdown that runs out or a second reward from here on finds no offer.
    offerOpen_ = false;
    TolmoFacade::LogEvent("continue_from_watchVideo");
    if (ui_controller) {
        ui_controller->hideShowPanels(100);
        ui_controller->showControls();
    }
    if (fuelHandling* fuel = fuelHandling::instance.get()) {
        soundManager::playFuelSound();
        Handheld::vibrate();
        fuel->currentfuel = 1.f;
        // Unlike refill, this also clears once; left true, it would keep the next empty tank from
        // being reported.
        fuel->once = false;
    }
    GamePlayOver = false;
    Time::setTimeScale(1.f);
    if (bgSound) bgSound->play();
}

// ---------------------------------------------------------------------------------------------
// Session end

void gameController::gpEndCommon(bool val) {
    invoke("muteAListener", 1.f);
    // The name carries the count from before the increment: item 1 with 5 stored sessions logs
    // mode_2_session_5 and then stores 6. The mode shows only in the name, as every mode counts
    // its sessions under 1.
    const std::string name = "mode_" + std::to_string(playerProgress::getCurrentITEM() + 1) + "_session_" +
                             std::to_string(playerProgress::getSession(1));
    Log::info(name);
    TolmoFacade::LogEvent(name);
    playerProgress::addSession(1);
    TolmoFacade::ShowInterstitial(PlaceholderName::GamePlayComplete);
    // Reads the count again after the increment: 2 sessions before a pass make 3 and open the
    // prompt. Failed sessions move the count too, but a fail never opens the prompt.
    if (val && playerProgress::getSession(1) % 3 == 0 && rateUsPanel) rateUsPanel->setActive(true);
}

void gameController::commonGamePlayOver() {
    // The last argument is false here, so a camera without a GP_over method is no error.
    if (Camera* cam = Camera::main()) cam->gameObject().sendMessage("GP_over", {}, false);
}

std::string gameController::highScoreEventName(int n, float d) {
    const std::string mode = "mode_" + std::to_string(n) + "_highScore_";
    if (d < 100.f) return "";
    if (d <= 499.f) return mode + "100";
    // Rounds down to steps of 500: 1700 / 500 floors to 3 and gives 1500. From 4999 on, the name
    // stays at 5000.
    if (d < 4999.f) return mode + std::to_string(static_cast<int>(std::floor(d / 500.f)) * 500);
    return mode + "5000";
}

void gameController::highScores1() {
    auto& tank = levelLinks::tankRun();
    // Without a tank run there is no distance, so nothing is stored or logged.
    if (!tank || !tank->distanceMeters) return;
    const int n = playerProgress::getCurrentITEM() + 1;
    const float d = tank->distanceMeters();
    if (d > playerProgress::getHIGHSCOREf(n)) playerProgress::setHIGHSCOREf(n, d);
    // Named after this run's distance, not the best one: a run of 120 after a best of 650 is
    // logged as 100.
    const std::string name = highScoreEventName(n, d);
    Log::info(name);
    TolmoFacade::LogEvent(name);
}

// ---------------------------------------------------------------------------------------------
// Sound and small helpers

void gameController::playJingle(std::size_t index) const {
    // The clip plays at the camera from an object of its own, so stopping bgSound does not cut it
    // off. An index past the list or an empty entry stays silent.
    if (index < soundsList.size() && soundsList[index]) playClipAtPoint(soundsList[index].shared(), mainCameraPosition());
}

void gameController::rateButtonYes() { gameGlobals::rateUsS(); }

void gameController::playButtonSound() {
    if (gameGlobals::sound && buttonSound) buttonSound->play();
}

void gameController::soundLow() {
    // Scales the remembered volume and not the current one, so repeated calls do not grow quieter:
    // 0.8 gives 0.2 each time.
    if (bgSound) bgSound->setVolume(soundVol * 0.25f);
    invoke("recoverSound", 2.f);
}

void gameController::recoverSound() {
    if (bgSound) bgSound->setVolume(soundVol);
}

void gameController::muteAListener() { AudioListener::setVolume(0.f); }

void gameController::setEnemyTotal(int num) { enemyTotal = num; }
void gameController::oneEnemyDown() { ++enemyKilled; }

void gameController::setPosition(Ref<Transform> t) {
    if (!t) {
        Log::error("gameController: setPosition without a transform");
        return;
    }
    Log::info("setPos" + t->gameObject().name());
    // Without a current player only the log line is written.
    if (currentPlayer) gameGlobals::posRotSet(currentPlayer->transform(), *t);
}

void gameController::snapshot(json::Value& out) const {
    out.set("currentLevel", currentLevel);
    out.set("GamePlayOver", GamePlayOver.get());
    out.set("watchVideo", watchVideo);
    out.set("continueOffered", offerOpen_);
}

// ---------------------------------------------------------------------------------------------
// Reflection

void gameController::levelData::reflect(Reflector<levelData>& r) {
    r.field("time", &levelData::time).field("description", &levelData::description);
}

void gameController::levelsD::reflect(Reflector<levelsD>& r) { r.field("lData", &levelsD::lData); }

// Scenes and the invoke calls above find methods by these strings, so a string must survive a
// renamed method. LevelFailedOLD, init1 and example already differ from the methods they lead to,
// and LevelPassed, muteAListener and recoverSound are the names invoke uses.
void gameController::reflect(Reflector<gameController>& r) {
    r.field("LD", &gameController::LD)
        .field("ui_controller", &gameController::ui_controller)
        .field("EnemyArray1", &gameController::EnemyArray1)
        .field("enemyKilled", &gameController::enemyKilled)
        .field("enemyTotal", &gameController::enemyTotal)
        .field("players", &gameController::players)
        .field("currentPlayer", &gameController::currentPlayer)
        .field("bgSound", &gameController::bgSound)
        .field("soundsList", &gameController::soundsList)
        .field("buttonSound", &gameController::buttonSound)
        .field("levels_objs_toActive", &gameController::levels_objs_toActive)
        .field("levelsTransforms", &gameController::levelsTransforms)
        .field("rateUsPanel", &gameController::rateUsPanel)
        .field("watchVideo", &gameController::watchVideo)
        .method<void>("LevelPassed", &gameController::LevelPassed)
        .method<float>("LevelPassed", &gameController::LevelPassed)
        .method("LevelPassed_delay", &gameController::LevelPassed_delay)
        .method("invokePass", &gameController::invokePass)
        .method<void>("LevelFailed", &gameController::LevelFailed)
        .method<failiures>("LevelFailed", &gameController::LevelFailed)
        .method("LevelFailedOLD", &gameController::levelFailedOnTime)
        .method("LevelFailed_watchVideo", &gameController::LevelFailed_watchVideo)
        .method("watchVideoTime", &gameController::watchVideoTime)
        .method("watchVideoCancelButton", &gameController::watchVideoCancelButton)
        .method("resumeFromVideo", &gameController::resumeFromVideo)
        .method("rateButtonYes", &gameController::rateButtonYes)
        .method("playButtonSound", &gameController::playButtonSound)
        .method("soundLow", &gameController::soundLow)
        .method("recoverSound", &gameController::recoverSound)
        .method("muteAListener", &gameController::muteAListener)
        .method("setEnemyTotal", &gameController::setEnemyTotal)
        .method("oneEnemyDown", &gameController::oneEnemyDown)
        .method("setPosition", &gameController::setPosition)
        .method("highScores1", &gameController::highScores1)
        .method("gpEndCommon", &gameController::gpEndCommon)
        .method("commonGamePlayOver", &gameController::commonGamePlayOver)
        .method("init1", &gameController::startLevelMusic)
        .method("levels_obj_set", &gameController::levels_obj_set)
        .method("all_static_zero", &gameController::all_static_zero)
        .method("example", &gameController::onPauseChanged);
}

}  // namespace cf
