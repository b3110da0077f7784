/*
 * LevelTest sets up an engine over temporary folders, and loadLevel turns the JSON from levelScene
 * into live objects. A test calls loadLevel or startLevel before it uses gc(), ui() or obj(),
 * since these dereference what the scene created, and ads is null until then. The helpers advance
 * the engine in fixed ticks of 1/60 s and differ only in how they work out the number of ticks. Ad
 * requests end in the recorder's lists, and the test answers a rewarded one itself by calling
 * reward.
 */
#pragma once
// Shared by the level spine's tests: a small gameplay scene (three levels, the five panels, the
// objective, timer, cash, fuel and sounds), a stand-in ads manager that records what the level
// asks for, and frame pumping in game or real seconds.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "game/play/cashHandler.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameController.h"
#include "game/play/gameUIController.h"
#include "game/play/levelLinks.h"
#include "game/play/registerPlayTypes.h"
#include "game/play/soundManager.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "suite/plugins/TolmoAdsService.h"

namespace cf::playtest {

// Requests are stored in call order and nothing is shown, so a test decides when a rewarded video
// finishes and with which state. Banner calls are dropped without a record.
class LevelAdsRecorder : public TolmoAdsService {
public:
    void awake() override { registerInstance(*this); }
    void ShowInterstitial(PlaceholderName p) override { interstitials.push_back(p); }
    // Only the latest callback is kept: a second request replaces it, while both placeholders stay
    // in rewarded. Nothing completes here; the level waits until the test calls reward.
    void ShowRewardedVideo(PlaceholderName p, OnRewardedComplete cb) override {
        rewarded.push_back(p);
        callback = std::move(cb);
    }
    void showBanner() override {}
    void hideBanner() override {}
    void destroyBanner() override {}

    // Counts interstitials only; rewarded requests are read from their own list. With A, B, A
    // recorded, count(A) adds 1, 0 and 1 and gives 2.
    int count(PlaceholderName p) const {
        int n = 0;
        for (PlaceholderName q : interstitials) n += q == p ? 1 : 0;
        return n;
    }
    // ASSERT_TRUE returns from this function on failure, so it has to be void and an empty
    // callback is not called; the calling test still runs on. The callback is kept afterwards, so
    // a second call reports the same request again.
    void reward(const std::string& state = kRewardedAdState) const {
        ASSERT_TRUE(callback) << "no rewarded video was asked for";
        callback(state, kRewardedAdTag);
    }

    std::vector<PlaceholderName> interstitials, rewarded;
    OnRewardedComplete callback;
};

// Panel children by index: 0 pause, 1 pass, 2 fail, 3 text fail, 4 continue.
inline const char* const kPanelNames[] = {"PausePanel", "PassPanel", "FailPanel", "TextFailPanel", "ContinuePanel"};

// extraObjects is spliced in behind the last object, still inside the "objects" array, so it must
// start with a comma, as in , { "name": "Extra" }. The order of the children of "Panels" has to
// stay that of kPanelNames, and the order of etcSounds that of soundManager's slots.
inline std::string levelScene(const std::string& extraObjects = "") {
    // Every "sounds/" path below must be one that prepareAssets copies, so a new clip needs a line
    // there too. Each "ref" names an "id" in this same text. S5 is the one looping effect, and
    // STask has no clip because soundManager::start gives it one.
    return R"({ "name": "level", "objects": [
  { "id": "gc", "name": "GameController", "components": [ { "type": "gameController",
      "LD": [ { "lData": [ { "time": 30, "description": "Put out the bakery fire" },
                           { "time": 40, "description": "Save the harbour diner" },
                           { "time": 50, "description": "Stop the depot blaze" } ] } ],
      "ui_controller": { "ref": "ui" },
      "bgSound": { "ref": "music" },
      "soundsList": [ "sounds/fail.wav", "sounds/pass.wav" ],
      "currentPlayer": { "ref": "player" },
      "rateUsPanel": { "ref": "rate" } } ],
    "children": [ { "id": "music", "name": "Music", "components": [
        { "type": "AudioSource", "clip": "sounds/music.wav", "playOnAwake": false, "volume": 0.8 } ] } ] },
  { "id": "player", "name": "Player", "components": [] },
  { "id": "timer", "name": "Timer", "components": [ { "type": "timeController", "timerUI": { "ref": "timerUI" } } ] },
  { "name": "Cash", "components": [ { "type": "cashHandler", "myCash": { "ref": "cashText" } } ] },
  { "name": "Fuel", "components": [ { "type": "fuelHandling", "fuelBar": { "ref": "fuelBar" } } ] },
  { "name": "SoundManager", "components": [ { "type": "soundManager",
      "etcSounds": [ { "ref": "s0" }, { "ref": "s1" }, { "ref": "s2" }, { "ref": "s3" }, { "ref": "s4" }, { "ref": "s5" } ],
      "taskClips": [ "sounds/task.wav" ], "taskCompAS": { "ref": "sTask" } } ],
    "children": [
      { "id": "s0", "name": "S0", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
      { "id": "s1", "name": "S1", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
      { "id": "s2", "name": "S2", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
      { "id": "s3", "name": "S3", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
      { "id": "s4", "name": "S4", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
      { "id": "s5", "name": "S5", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false, "loop": true } ] },
      { "id": "sTask", "name": "STask", "components": [ { "type": "AudioSource", "playOnAwake": false } ] } ] },
  { "id": "ui", "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "gameUIController",
      "timeText": { "ref": "timeText" }, "GP_things": [ { "ref": "hud" } ], "PauseMenu_things": [ { "ref": "pauseExtra" } ],
      "panels": { "ref": "panels" }, "objectivePanel": { "ref": "objective" }, "objectiveText": { "ref": "objectiveText" },
      "levelFailedMessage": { "ref": "failMessage" }, "startFromObjective": true, "loadingImg": { "ref": "loading" },
      "TextColl1": { "ref": "coll1" }, "TextColl2": { "ref": "coll2" }, "TextColl3": { "ref": "coll3" },
      "total_vc_seconds": 5, "countdown_text": { "ref": "countdown" },
      "controls_UI": [ { "ref": "onFoot" }, { "ref": "driving" } ] } ],
    "children": [
      { "id": "hud", "name": "HUD", "children": [
          { "id": "timerUI", "name": "TimerUI", "active": false, "children": [
              { "id": "timeText", "name": "TimeText", "components": [ { "type": "Text" } ] } ] },
          { "id": "cashText", "name": "CashText", "components": [ { "type": "Text" } ] },
          { "id": "fuelBar", "name": "FuelBar", "components": [ { "type": "Image" } ] } ] },
      { "id": "pauseExtra", "name": "PauseExtra", "active": false },
      { "id": "onFoot", "name": "OnFoot" }, { "id": "driving", "name": "Driving", "active": false },
      { "id": "panels", "name": "Panels", "children": [
          { "name": "PausePanel", "active": false },
          { "name": "PassPanel", "active": false },
          { "name": "FailPanel", "active": false, "children": [
              { "name": "TextFailedMessage", "components": [ { "type": "Text" } ] },
              { "id": "coll1", "name": "Coll1", "components": [ { "type": "Text" } ] },
              { "id": "coll2", "name": "Coll2", "components": [ { "type": "Text" } ] },
              { "id": "coll3", "name": "Coll3", "components": [ { "type": "Text" } ] } ] },
          { "name": "TextFailPanel", "active": false, "children": [
              { "id": "failMessage", "name": "FailMessage", "components": [ { "type": "Text" } ] } ] },
          { "name": "ContinuePanel", "active": false, "children": [
              { "id": "countdown", "name": "Countdown", "components": [ { "type": "Text" } ] } ] } ] },
      { "id": "objective", "name": "ObjectivePanel", "active": false, "children": [
          { "id": "objectiveText", "name": "ObjectiveText", "components": [ { "type": "Text" } ] } ] },
      { "id": "rate", "name": "RateUsPanel", "active": false },
      { "id": "loading", "name": "Loading" } ] })" +
           extraObjects + R"( ] })";
}

// googletest makes a new fixture object for each test, so the engine and both folders start fresh.
// The type registrations and the assets directory are set through static calls and are therefore
// repeated in each SetUp.
class LevelTest : public ::testing::Test {
protected:
    // The order counts: preferences are open before a level can be stored or read, and the types
    // are registered before loadLevel hands over a scene that names them. A derived fixture has to
    // call this before it loads anything.
    void SetUp() override {
        PlayerPrefs::open(data_.path());
        prepareAssets();
        registerCoreTypes();
        play::registerTypes();
        // play::registerTypes does not include this type, which exists only for the tests.
        TypeRegistry::add<LevelAdsRecorder>("LevelAdsRecorder");
        engine.addSystem(std::make_unique<AudioSystem>());
        // These are the four scene files prepareAssets writes; the list and its loop have to be
        // changed together.
        engine.scenes().setBuildList({"scenes/0.json", "scenes/1.json", "scenes/2.json", "scenes/3.json"});
    }
    void TearDown() override {
        // The preferences were opened inside data_, so they are closed here, before the fixture's
        // destruction removes that folder.
        PlayerPrefs::close();
    }

    // Loads the scene with the stored level `level` (nothing stored when 0 or less) and runs the
    // first frames, up to the objective panel.
    void loadLevel(int level, const std::string& extra = "") {
        // Stored ahead of the load so that components can already read it while they wake and
        // start.
        if (level > 0) playerProgress::setCurrentLevel(1, level);
        engine.scenes().loadSceneTextNow(levelScene(extra), "level.json");
        // Each load points ads at a new recorder with empty lists, so requests from an earlier
        // load are no longer seen through it. It is created after the scene text, so it does not
        // see requests made during the load itself.
        ads = GameObject::create("Ads").addComponent<LevelAdsRecorder>();
        frames(3);
    }
    // Loads, then confirms the objective: the level plays at time scale 1.
    void startLevel(int level) {
        // No extra objects are passed on; a test that needs them calls loadLevel and then confirms
        // the objective itself.
        loadLevel(level);
        ui().OK_gameplayStart();
    }

    void frames(int n) {
        // The step is real time, and the time scale decides how much game time it yields: 60
        // frames are one real second, but only 0.001 s of game time at scale 0.001.
        for (int i = 0; i < n; ++i) engine.tick(1.f / 60.f);
    }
    // Real (unscaled) seconds of 60 Hz frames.
    void realSeconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Game seconds at the current time scale (in 1/60 s real frames, scaled).
    void gameSeconds(double s) {
        // The end is fixed on the scaled clock, so the tick count follows the time scale: 0.3 s
        // takes about 18 ticks at scale 1 and about 18000 at 0.001. The scale must be above zero
        // for the loop to end. The 1e-9 margin keeps rounding in the summed steps from costing an
        // extra tick.
        const double target = Time::timeAsDouble() + s;
        while (Time::timeAsDouble() < target - 1e-9) engine.tick(1.f / 60.f);
    }

    gameController& gc() { return *gameController::instance; }
    gameUIController& ui() { return *gameUIController::instance; }
    // Inactive objects have to be found too, since activePanel asks for panels that start
    // inactive. When several objects match, the last one found is returned.
    GameObject& obj(const std::string& path) {
        GameObject* go = nullptr;
        for (GameObject* g : GameObject::findAllByName(path, true)) go = g;
        if (go == nullptr) ADD_FAILURE() << "no object " << path;
        return *go;
    }
    // The named object must carry a Text component.
    std::string text(const std::string& path) { return obj(path).getComponent<Text>()->text; }
    // The one active panel's index, -1 for none, -2 for several.
    int activePanel() {
        // The first active panel replaces -1 with its index and any further one gives -2:
        // PassPanel alone yields 1, PassPanel with FailPanel yields -2. activeSelf reads the
        // panel's own flag, whatever its parents are.
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (obj(kPanelNames[i]).activeSelf()) found = found == -1 ? i : -2;
        return found;
    }

    // Members are destroyed in reverse order, so declaring the folders before engine keeps their
    // files in place until the engine is gone.
    testing::TempDir data_;
    testing::TempDir assets_;
    Engine engine;
    // Borrowed from the "Ads" object that loadLevel creates; the fixture does not delete it.
    LevelAdsRecorder* ads = nullptr;

private:
    // Builds the assets folder under the short names levelScene uses; crash.wav, for one, becomes
    // the effect.wav shared by all six slots. copy_file throws when a source is missing, so a lost
    // sound fails the test in SetUp.
    void prepareAssets() {
        namespace fs = std::filesystem;
        // The clips come from the source tree, so the lengths the tests wait for are those of the
        // real files.
        const fs::path sounds = fs::path(CITYFIRE_SOURCE_DIR) / "assets" / "sounds";
        // copy_file does not create folders, so these come first.
        fs::create_directories(assets_.path() / "sounds");
        fs::create_directories(assets_.path() / "scenes");
        fs::copy_file(sounds / "fail_jingle.wav", assets_ / "sounds/fail.wav");
        fs::copy_file(sounds / "pass_jingle.wav", assets_ / "sounds/pass.wav");
        fs::copy_file(sounds / "level_music.wav", assets_ / "sounds/music.wav");
        fs::copy_file(sounds / "crash.wav", assets_ / "sounds/effect.wav");
        fs::copy_file(sounds / "task_complete.wav", assets_ / "sounds/task.wav");
        // Scenes without objects are enough for a level to have something to load.
        for (int i = 0; i < 4; ++i)
            testing::writeFile(assets_.path() / "scenes" / (std::to_string(i) + ".json"),
                      R"({ "name": "scene)" + std::to_string(i) + R"(", "objects": [] })");
        Paths::setAssetsDir(assets_.path());
    }
};

}  // namespace cf::playtest
