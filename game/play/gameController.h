#pragma once
// The one owner of a level's life in the gameplay scene: it reads the chosen level, seeds the
// timer and the objective, and every mode ends the level through it (pass, fail by kind, or the
// rewarded-video continue offer). Level ends close the session: analytics, the GamePlayComplete
// interstitial and, every third passed session, the rate-us prompt.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;
class Transform;
class gameUIController;

// Why a level failed; the fail sequence picks its panel by it.
enum class failiures { nothingJustFail = 0, timeFail = 1, healthFail = 2, crashFail = 3, drowned = 4, score = 5, text = 6 };

// A multicast callback with one bool (the pause notification).
class singleDelegate {
public:
    using Handler = std::function<void(bool)>;
    singleDelegate& operator+=(Handler h) {
        handlers_.push_back(std::move(h));
        return *this;
    }
    void operator()(bool value) const {
        // Copied first: a handler may subscribe another one while it runs.
        const std::vector<Handler> now = handlers_;
        for (const Handler& h : now)
            if (h) h(value);
    }
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

class gameController : public Behaviour {
public:
    // One row of the level table: row k describes level k + 1.
    struct levelData {
        int time = 0;  // whole seconds
        std::string description;
        static void reflect(Reflector<levelData>& r);
    };
    // The rows of one mode.
    struct levelsD {
        std::vector<levelData> lData;
        static void reflect(Reflector<levelsD>& r);
    };

    static inline SceneSingleton<gameController> instance;
    // True from the moment a level ends (pass, fail or continue offer) until a continue resumes it.
    static inline SceneValue<bool> GamePlayOver{false};

    std::vector<levelsD> LD;  // entry m describes mode m + 1
    Ref<gameUIController> ui_controller;
    std::vector<int> EnemyArray1;
    int enemyKilled = 0;
    int enemyTotal = 100;
    std::vector<Ref<GameObject>> players;
    Ref<GameObject> currentPlayer;
    singleDelegate pauseDelegate;
    Ref<AudioSource> bgSound;
    std::vector<AssetRef<AudioClip>> soundsList;  // 0 the fail jingle, 1 the pass jingle
    Ref<AudioSource> buttonSound;
    Ref<GameObject> levels_objs_toActive;
    Ref<Transform> levelsTransforms;
    Ref<GameObject> rateUsPanel;
    bool watchVideo = false;  // the continue offer has been made in this level

    void awake() override;
    void start() override;
    void snapshot(json::Value& out) const override;

    // Ending a level.
    void LevelPassed();
    void LevelPassed(float time);
    void LevelPassed_delay(float time1);
    void invokePass();
    void LevelFailed();
    void levelFailedOnTime();  // LevelFailed(timeFail); scenes call it as "LevelFailedOLD"
    void LevelFailed(failiures condition);
    // Routines for the caller to start on its own component.
    Routine delayGameOver(float time1, failiures conditon);
    Routine delayGameOver(float time1, std::string msg);
    void LevelFailed_watchVideo();

    // The continue offer.
    void watchVideoTime();
    void watchVideoCancelButton();
    void resumeFromVideo();

    void rateButtonYes();
    void playButtonSound();
    void soundLow();
    void recoverSound();
    void muteAListener();
    void setEnemyTotal(int num);
    void oneEnemyDown();
    void setPosition(Ref<Transform> t);
    void highScores1();
    void gpEndCommon(bool val);
    void commonGamePlayOver();
    void startLevelMusic();  // "init1" in scenes: the level's music, or silence with music off
    void levels_obj_set();
    void all_static_zero();
    void onPauseChanged(bool) {}  // "example": hears every pause and resume, does nothing yet

    int level() const { return currentLevel; }
    const std::string& failText() const { return textFail; }

    // The analytics name of a best distance d in mode n ("" below 100 m).
    static std::string highScoreEventName(int n, float d);
    // The cash a passed level pays.
    static int passReward(int level) { return level * 100 + 200; }

    static void reflect(Reflector<gameController>& r);

private:
    Routine startRoutine();
    void playJingle(std::size_t index) const;
    const levelData* levelRow() const;
    void closeOffer();

    int MODE_LEVELS = 1;
    int currentLevel = 0;
    float soundVol = 1.f;
    std::string textFail;
    // While the continue panel is up: a decline or a reward after it has closed must not end or
    // resume the level a second time.
    bool offerOpen_ = false;
    double createdAt_ = 0.0;
};

}  // namespace cf
