/*
 * Drives a whole run as a state machine stepped once before each frame. A step notes the time,
 * resets the per-scene state when the scene has changed, deals with a waiting ad, then hands over
 * to the routine for the current screen, which tries at most a press or two and returns. In the
 * gameplay scene `stage_` leads from the objective through play to the end panel. Successful
 * presses push back `readyAt_` and `lastMove_`, which pace the bot and feed the stuck check; every
 * ending goes through `stop`, which sets the exit code once.
 */
#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "sdk/admob/DesktopAdOverlay.h"
#include "suite/analytics/TolmoAnalyticsManager.h"

namespace cf::autopilot {

namespace {

// The level selection shows as open what the store holds, once the first start has seeded it.
int openLevels() {
    return PlayerPrefs::hasKey(playerProgress::Once) ? playerProgress::getOpenLevels() : 1;
}

// The floor of 1 keeps a stored zero or negative number from becoming a level to look for.
int storedLevel() { return std::max(1, playerProgress::getCurrentLevel(1)); }

}  // namespace

// `bot_` is null when no bot plays the mode, and the play routines use it unchecked, so `refusal`
// has to come back empty for the same options first.
Autopilot::Autopilot(Engine& engine, ScriptInputSource& input, const Options& options)
    : engine_(engine), hands_(input), bot_(makeModeBot(options.mode, options.bot)), mode_(options.mode) {
    level_ = options.level.value_or(storedLevel());
    // Through the last level at most: the next button on it only replays it.
    const int available = gameGlobals::totalLevels - level_ + 1;
    // With 20 levels in the game and a start at level 18, `available` is 3: asking for 10 plays 3,
    // and giving no count plays 3 as well. The cap also keeps `level_` within the game's levels
    // when `endLevel` raises it.
    toPlay_ = std::min(options.count.value_or(available), available);
    Log::info("autoplay: " + mode_ + " mode, from level " + std::to_string(level_) + ", " + std::to_string(toPlay_) +
              (toPlay_ == 1 ? " level" : " levels"));
}

Autopilot::~Autopilot() = default;

std::string Autopilot::refusal(const Options& options) {
    // The bot made here is thrown away; it only shows whether the mode has one.
    if (!makeModeBot(options.mode, options.bot))
        return "autoplay: no " + (options.bot == "default" ? std::string() : options.bot + " ") + "bot plays the " + options.mode +
               " mode";
    // Without a requested level the run starts from the stored one, so there is nothing to compare
    // with the open levels.
    if (!options.level) return {};
    const int level = *options.level;
    if (level > gameGlobals::totalLevels)
        return "autoplay: there is no level " + std::to_string(level) + " (levels 1 to " +
               std::to_string(gameGlobals::totalLevels) + ")";
    const int open = openLevels();
    if (level > open)
        return "autoplay: level " + std::to_string(level) + " is locked (" + std::to_string(open) +
               (open == 1 ? " level is" : " levels are") + " open)";
    return {};
}

void Autopilot::stop(int code, const std::string& why) {
    // The first stop wins: a later call changes neither the exit code nor the log.
    if (finished_) return;
    if (!why.empty()) (code == 0 ? Log::info(why) : Log::error(why));
    // A run cut short in mid-level still lets the bot let go of its controls. After `endLevel` the
    // stage is already Over, so the bot is not ended twice.
    if (stage_ == Stage::Playing && bot_) {
        Frame f = frame();
        bot_->end(f);
    }
    hands_.releaseAll();
    exitCode_ = code;
    finished_ = true;
}

double Autopilot::gameNow() const { return Time::timeAsDouble(); }

// Two clocks go in: the level's age in game seconds, which follows the time scale, and the run's
// unscaled time. The level's age means something only once `gameplay` has set `levelStart_`.
Frame Autopilot::frame() { return Frame{engine_, hands_, level_, gameNow() - levelStart_, now_}; }

bool Autopilot::press(Widget& widget) {
    GameObject* go = widget.get();
    // Too early is no obstacle, so `blocked_` keeps its reason and the caller simply tries again
    // on a later frame.
    if (!ready()) return false;
    if (go == nullptr) {
        blocked_ = "no " + widget.path() + " in the scene";
        return false;
    }
    // A press that does not go in returns false even when the cover was closed just now; the
    // caller presses again after the reaction time.
    if (!hands_.click(*go)) {
        blocked_ = ScreenHands::whyNot(*go);
        closeWhatCovers(*go);
        return false;
    }
    blocked_.clear();
    // The next press waits for this moment: a click at 12.0 s holds the hands back until 12.4 s.
    readyAt_ = now_ + reactionSeconds;
    moved();
    return true;
}

// An ad that waits for its Close button (an interstitial in a window: only a headless one
// closes by itself) is closed, as a player closes it; a rewarded video is watched to its end.
bool Autopilot::closeAnAdThatWaits() {
    const AdOverlayPanel* panel = AdOverlayPanel::newestOpen();
    // A negative remaining time marks an ad that waits for its Close button. Zero or more means it
    // is still counting down, and it is left to run.
    if (panel == nullptr || !showing(&panel->gameObject()) || panel->remainingSeconds() >= 0.f) return false;
    waitingFor_ = "the ad's Close button";
    Widget close("AdOverlay/Close");
    press(close);
    return true;
}

bool Autopilot::closeWhatCovers(const GameObject& widget) {
    const GameObject* cover = ScreenHands::coverOf(widget);
    // The object in front may be a mere picture deep inside a panel, so the search climbs from it
    // through its parents until one has a Close that takes the click. There is no `ready` check
    // here: callers make it first.
    for (const GameObject* panel = cover; panel != nullptr; panel = panel->parentObject()) {
        const Transform* close = panel->transform().find("Close");
        if (close == nullptr || !hands_.click(close->gameObject())) continue;
        Log::info("autoplay: closed " + panel->name() + ", which covered " + widget.name());
        readyAt_ = now_ + reactionSeconds;
        moved();
        return true;
    }
    return false;
}

void Autopilot::finish(int code, const std::string& tally) {
    // The run is over, so waiting a moment for the store's lock holds up no play.
    PlayerPrefs::save();
    // Unsaved progress turns a successful run into exit code 1; a run that failed already keeps
    // its own code.
    if (PlayerPrefs::hasUnsaved()) {
        stop(code == 0 ? 1 : code, tally + ", not saved");
        return;
    }
    stop(code, tally);
}

void Autopilot::beforeFrame(double elapsed) {
    if (finished_) return;
    now_ = elapsed;
    const Scene& scene = engine_.scenes().activeScene();
    // The index is compared as well as the address, since a new scene may be allocated where the
    // old one was.
    if (&scene != scene_ || scene.buildIndex() != sceneIndex_) sceneEntered(scene);

    // An ad lies over the screen, so the screen's own routine has to wait until it is gone.
    if (closeAnAdThatWaits()) return;
    if (sceneIndex_ == 0) waitingFor_ = "the splash screen to give way to the menu";
    else if (sceneIndex_ == gameGlobals::scene_number_mainMenu) menu();
    else if (sceneIndex_ == gameGlobals::scene_number_levelSelection) levelSelection();
    else if (sceneIndex_ == gameGlobals::scene_number_gamePlay) gameplay();
    else stop(1, "autoplay: scene " + std::to_string(sceneIndex_) + " \"" + scene.name() + "\" is no screen the bot knows");
    if (finished_) return;

    // While a level is played its own clock decides; everywhere else the screen must move on.
    if (stage_ != Stage::Playing || sceneIndex_ != gameGlobals::scene_number_gamePlay) {
        // If the last move was at 12 s, the first frame past 42 s ends the run. The message names
        // the awaited step and, if a press was turned down, the reason.
        if (now_ - lastMove_ > screenPatience)
            stop(1, "autoplay: stuck for " + fixed1(screenPatience) + " s waiting for " + waitingFor_ +
                        (blocked_.empty() ? "" : " (" + blocked_ + ")"));
    }
}

void Autopilot::sceneEntered(const Scene& scene) {
    scene_ = &scene;
    sceneIndex_ = scene.buildIndex();
    hands_.releaseAll();
    // The widgets remember the objects they found, and those belong to the scene just left;
    // forgetting them forces a fresh search.
    for (Widget* w : {&objectiveOk_, &passPanel_, &failPanel_, &textFailPanel_, &continuePanel_, &watchVideo_,
                      &noThanks_, &nextButton_, &pausePanel_, &resume_})
        w->forget();
    readyAt_ = now_ + reactionSeconds;
    moved();
    blocked_.clear();
    menuPressed_ = false;
    if (sceneIndex_ == gameGlobals::scene_number_levelSelection) levelChosen_ = false;
    if (sceneIndex_ == gameGlobals::scene_number_gamePlay) {
        objectivePressed_ = false;
        stage_ = Stage::Objective;
        continueOffers_ = 0;
        continuesTaken_ = 0;
        offerShowing_ = false;
        lastProgress_.clear();
        lastStage_.clear();
        // So far in the past that the first progress text of the level is logged without waiting
        // for `progressEvery`.
        lastProgressAt_ = -1e9;
    }
    Log::info("autoplay: scene " + std::to_string(sceneIndex_) + " \"" + scene.name() + "\"");
}

void Autopilot::menu() {
    // A person takes seconds on the menu; the bot, fast-forwarded, could reach a level before the
    // analytics settings have come in and the level's events would be dropped as "disabled".
    if (const TolmoAnalyticsManager* analytics = TolmoAnalyticsManager::Instance();
        analytics != nullptr && !analytics->startUpDone()) {
        // Fast-forwarded frames would outrun the request: wait for it in wall time, off the CPU.
        waitingFor_ = "the analytics settings to be read";
        const auto wall = std::chrono::steady_clock::now();
        // Set on the first waiting frame and kept, so the limit covers the whole wait and not just
        // the latest frame.
        if (!settingsWaitSince_) settingsWaitSince_ = wall;
        if (std::chrono::duration<double>(wall - *settingsWaitSince_).count() > settingsPatience) {
            stop(1, "autoplay: stuck for " + fixed1(settingsPatience) + " s waiting for " + waitingFor_);
            return;
        }
        // Counts as movement so that `screenPatience`, measured on the run's faster clock, cannot
        // end the wait before `settingsPatience` does.
        moved();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    waitingFor_ = "the menu's play button to start the game";
    Widget play("PlayButton");
    // Pressed once per visit to the menu. A press that fails leaves the flag unset and is repeated
    // on the next frame.
    if (!menuPressed_ && press(play)) menuPressed_ = true;
}

void Autopilot::levelSelection() {
    if (!levelChosen_) {
        waitingFor_ = "the button of level " + std::to_string(level_);
        Widget button("Levels/Level" + std::to_string(level_));
        GameObject* go = button.get();
        if (go == nullptr || !ready()) return;
        // A button that shows but cannot be reached is either covered or locked. Only the case
        // with no cover counts as locked and ends the run, with exit code 2 to tell it from a
        // failed level.
        if (showing(go) && !ScreenHands::reachable(*go)) {
            // Something in front of an open level's button is no lock: close it or wait it out.
            if (ScreenHands::coverOf(*go) != nullptr) {
                blocked_ = ScreenHands::whyNot(*go);
                closeWhatCovers(*go);
                return;
            }
            stop(2, "autoplay: level " + std::to_string(level_) + " is locked on the level selection");
            return;
        }
        if (press(button)) levelChosen_ = true;
        return;
    }
    waitingFor_ = "the shop panels to go on to level " + std::to_string(level_);
    if (!ready()) return;
    // The item row first (choosing an item goes on to play), then any play button in front.
    if (GameObject* items = findObject("Items"); showing(items)) {
        std::vector<int> owned;
        const auto& children = items->transform().children();
        for (std::size_t k = 0; k < children.size(); ++k) {
            const Transform* lock = children[k]->find("Lock");
            // An item is owned when it has no Lock child or its Lock is switched off. The indices
            // are positions among all children, so the bot's choice can be used directly below.
            if (lock == nullptr || !lock->gameObject().activeSelf()) owned.push_back(static_cast<int>(k));
        }
        if (!owned.empty()) {
            // Keeps the bot's answer inside the row: with four items, 7 becomes 3 and -1 becomes
            // 0. `owned` not being empty guarantees at least one child, so the upper bound is
            // never negative.
            const int pick = std::clamp(bot_->chooseItem(owned), 0, static_cast<int>(children.size()) - 1);
            GameObject& item = children[static_cast<std::size_t>(pick)]->gameObject();
            if (hands_.click(item)) {
                readyAt_ = now_ + reactionSeconds;
                moved();
                return;
            }
        }
    }
    // Several objects may carry this name; they are tried in turn until one takes the click, and
    // the rest wait for a later frame.
    for (GameObject* play : GameObject::findAllByName("Play", false)) {
        if (hands_.click(*play)) {
            readyAt_ = now_ + reactionSeconds;
            moved();
            return;
        }
    }
}

void Autopilot::gameplay() {
    switch (stage_) {
    case Stage::Objective: {
        waitingFor_ = "the objective panel of level " + std::to_string(level_);
        GameObject* ok = objectiveOk_.get();
        if (showing(ok)) {
            if (press(objectiveOk_)) objectivePressed_ = true;
            return;
        }
        // Confirmed (or a scene without an objective panel): the panel has gone and play runs.
        if (objectivePressed_ || ok == nullptr) {
            stage_ = Stage::Playing;
            // The start time must be set before `frame` is called, so that the bot begins at level
            // time 0. Cash is noted here too, for the difference in the level's summary.
            levelStart_ = gameNow();
            levelWallStart_ = std::chrono::steady_clock::now();
            cashBefore_ = playerProgress::getCash();
            Frame f = frame();
            bot_->begin(f);
        }
        return;
    }
    case Stage::Playing: playing(); return;
    case Stage::Over:
        waitingFor_ = "the next level to load";
        // Repeated after each reaction time until the next scene loads and `sceneEntered` puts the
        // stage back to Objective.
        if (passPanel_.showing()) press(nextButton_);
        return;
    }
}

void Autopilot::playing() {
    // End panels come before everything else, so the bot gets no further turn once the level is
    // decided.
    if (passPanel_.showing()) return endLevel(true);
    if (failPanel_.showing() || textFailPanel_.showing()) return endLevel(false);
    if (continuePanel_.showing()) return continueOffer();
    // The offer has gone after its video was seen, so the continue counts as taken. Both flags are
    // cleared right below, which keeps it from being counted again on the next frame.
    if (offerShowing_ && videoSeen_) {
        ++continuesTaken_;
        Log::info("level " + std::to_string(level_) + "  continue taken");
    }
    offerShowing_ = false;
    videoSeen_ = false;
    if (pausePanel_.showing()) {
        waitingFor_ = "the pause panel to close";
        press(resume_);
        return;
    }
    Frame f = frame();
    if (f.levelTime > longestLevel) {
        stop(1, "autoplay: level " + std::to_string(level_) + " still runs after " + fixed1(longestLevel) +
                    " s; stopping");
        return;
    }
    bot_->play(f);
    if (const std::string why = bot_->stuck(); !why.empty()) {
        stop(1, "autoplay: level " + std::to_string(level_) + " stuck: " + why);
        return;
    }
    const std::string p = bot_->progress(), stage = bot_->stage();
    // New text waits its turn unless the stage changed: after a line at 12 s, a change at 14 s is
    // logged from 17 s on, but at once with a new stage. Unchanged text is not repeated.
    if (p != lastProgress_ && (stage != lastStage_ || f.levelTime - lastProgressAt_ >= progressEvery)) {
        Log::info("level " + std::to_string(level_) + "  " + p);
        lastProgress_ = p;
        lastStage_ = stage;
        lastProgressAt_ = f.levelTime;
    }
}

void Autopilot::continueOffer() {
    waitingFor_ = "the continue offer to be answered";
    // First frame of an offer: the bot is asked once and its answer is kept for the frames that
    // follow. The negative `offerAnsweredAt_` means no button has been pressed yet.
    if (!offerShowing_) {
        offerShowing_ = true;
        ++continueOffers_;
        offerAnsweredAt_ = -1.0;
        wantsVideo_ = bot_->takeContinue(continueOffers_);
        videoSeen_ = false;
        moved();
        Log::info("level " + std::to_string(level_) + "  continue offered (" + std::to_string(continueOffers_) + ")");
    }
    if (offerAnsweredAt_ < 0.0) {
        if (press(wantsVideo_ ? watchVideo_ : noThanks_)) {
            offerAnsweredAt_ = now_;
            firstAskAt_ = lastAskAt_ = std::chrono::steady_clock::now();
        }
        return;
    }
    if (!wantsVideo_) return;  // declined: the final panel comes next
    // The ad is playing: watch it to the end.
    if (const AdOverlayPanel* ad = AdOverlayPanel::newestOpen(); ad != nullptr && showing(&ad->gameObject())) {
        videoSeen_ = true;
        // Moving the time along while the ad shows makes the retry delay count from its end, not
        // from the press that started it.
        offerAnsweredAt_ = now_;
        return;
    }
    // No video to show yet: the game says so in an alert. Close it and ask again a moment later,
    // as a player would, for a while; then say no.
    if (GameObject* ok = findObject("NativeAlert/Box/OK"); showing(ok)) {
        if (ready() && hands_.click(*ok)) readyAt_ = now_ + reactionSeconds;
        return;
    }
    const auto wallNow = std::chrono::steady_clock::now();
    const double sinceAsked = std::chrono::duration<double>(wallNow - lastAskAt_).count();
    // Both delays must pass. At a hundredfold speed 3 game seconds last 0.03 s, so the half second
    // of wall time decides; at normal speed the 3 seconds do.
    if (now_ - offerAnsweredAt_ < videoRetrySeconds || sinceAsked < videoRetryWall) return;
    const double asking = std::chrono::duration<double>(wallNow - firstAskAt_).count();
    // `firstAskAt_` stays put while `lastAskAt_` moves with each retry, so repeated asking cannot
    // extend the limit.
    if (asking < videoPatienceWall) {
        if (press(watchVideo_)) {
            offerAnsweredAt_ = now_;
            lastAskAt_ = wallNow;
        }
        return;
    }
    Log::info("level " + std::to_string(level_) + "  no video came; declining the continue" +
              (blocked_.empty() ? "" : " (" + blocked_ + ")"));
    wantsVideo_ = false;
    press(noThanks_);
}

void Autopilot::endLevel(bool passed) {
    Frame f = frame();
    bot_->end(f);
    hands_.releaseAll();
    // Set before `finish` can reach `stop`, which would otherwise end the bot a second time.
    stage_ = Stage::Over;
    moved();
    ++played_;
    if (passed) ++passed_;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelWallStart_).count();
    const int cash = playerProgress::getCash() - cashBefore_;
    // The speed is cut to a whole number: 312.4 game seconds in 1.25 s of wall time give 249x.
    std::string line = "level " + std::to_string(level_) + (passed ? "  passed" : "  failed") + "  time " +
                       fixed1(f.levelTime) + " s  cash " + (cash >= 0 ? "+" : "") + std::to_string(cash) +
                       "  sim/wall " + (wall > 0.0 ? std::to_string(static_cast<long>(f.levelTime / wall)) : "-") + "x";
    if (const std::string extra = bot_->summary(); !extra.empty()) line += "  " + extra;
    if (PlayerPrefs::hasUnsaved()) line += "  not saved";
    Log::info(line);
    --toPlay_;
    // For such a bot a lost level is the expected end, so the run is judged by the number of
    // continues taken, not by a pass.
    if (!passed && bot_->endsInFailure()) {
        // A run that can only end in failure went as it should when it reached its final panel
        // after taking the continue once.
        if (continuesTaken_ == 1) {
            finish(0, "autoplay: the run ended on its final panel after one continue");
        } else {
            finish(1, "autoplay: the run ended after " + std::to_string(continuesTaken_) +
                          " continues; one was to be taken");
        }
        return;
    }
    if (!passed || toPlay_ <= 0) {
        finish(passed ? 0 : 1, "autoplay: " + std::to_string(passed_) + " of " + std::to_string(played_) + " levels passed");
        return;
    }
    // Raised while the pass panel is still up, so the wait for the next scene and that scene's
    // messages already use the new number.
    ++level_;
    readyAt_ = now_ + reactionSeconds;
}

}  // namespace cf::autopilot
