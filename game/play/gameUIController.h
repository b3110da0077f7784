#pragma once
// The panel controller of the gameplay scene: the exclusive full-screen panels (child k of
// `panels` is panel k: pause, pass, fail, text fail, continue), the objective panel shown before
// play, the control groups and the HUD. Its public operations are what the scene's buttons call.
// It pauses and freezes the game through the time scale, never quite to 0, so timed routines
// keep running.
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/ui/Sprite.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;
class Text;

class gameUIController : public Behaviour {
public:
    // Time scales of the level's frozen states.
    static constexpr float kPlaying = 1.f;
    static constexpr float kPaused = 0.0001f;
    static constexpr float kObjectiveReopened = 0.001f;
    static constexpr float kObjectiveAtStart = 0.00001f;

    struct openWorldUI {
        Ref<GameObject> missionComplete;
        static void reflect(Reflector<openWorldUI>& r);
    };
    struct thisGameButtons {
        Ref<GameObject> pickUpButton;
        static void reflect(Reflector<thisGameButtons>& r);
    };

    static inline SceneSingleton<gameUIController> instance;

    Ref<Text> timeText;
    std::vector<Ref<GameObject>> GP_things;
    std::vector<Ref<GameObject>> PauseMenu_things;
    Ref<GameObject> panels;
    int orderPause = 0;
    int orderPass = 1;
    int orderFail = 2;  // + 1 the text fail panel, + 2 the continue panel
    Ref<Image> healthBar;
    Ref<GameObject> objectivePanel;
    Ref<Text> objectiveText;
    Ref<Text> levelFailedMessage;
    bool startFromObjective = false;
    Ref<GameObject> fireButton;
    Ref<GameObject> autoFireButton;
    AssetRef<Sprite> autoFire1;
    AssetRef<Sprite> autoFire2;
    Ref<GameObject> loadingImg;
    std::vector<char> arrayC;
    Ref<Text> TextColl1;
    Ref<Text> TextColl2;
    Ref<Text> TextColl3;
    int total_vc_seconds = 5;
    Ref<Text> countdown_text;
    bool watchVideoBool = false;
    Ref<GameObject> TextFailMessage;
    Ref<GameObject> RewardText;
    Ref<GameObject> actionButton;
    openWorldUI openWorld_UI;
    thisGameButtons thisGameControls;
    std::vector<Ref<GameObject>> controls_UI;  // 0 the on-foot set, 1 the driving set
    Ref<GameObject> sCutscene1;
    EventList beforeCutsceneOverwrite;
    EventList afterCutsceneOverwrite;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void pauseButton();
    void backOneStep();
    void resumeButton();
    void restartButton();
    void mainMenuButton();
    void nextLevelButton();
    void OK_gameplayStart();
    void showObjectiveQues();
    void skipButton() {}
    void autoFireFunction() {}
    void autoFireF2(bool bVal);
    void openWorld_missionComplete();
    void openWorld_missionFailed();

    // For the level controller and the modes.
    void hideShowPanels(int num);
    bool anyPanelOpen() const;
    void hideControls();
    void showControls();
    void hideShowThingsGP(bool b);
    void hideShowThingsPauseMenu(bool b);
    void controls_UI_active(int index, bool bo);
    void thisGameSetThisButton(Ref<GameObject> go, bool bo);
    void showActionButton();
    void actionHideShow(bool b);
    void loadingFunction(bool b_enable);
    void setObjectiveText(std::string obj);
    void setTextFailMessage(std::string msg);
    void setRewardText(std::string msg);
    void win();
    void timeFail();
    void healthFail();
    void drownFail();
    void Fail_score();
    void Fail_text(std::string msg);
    void Fail_watchVideo_panel();
    void panel_after_video();
    void startingCutsceneOn();
    void startingCutsceneClose();
    void changeScene(int number);

    static void reflect(Reflector<gameUIController>& r);

private:
    Routine objectiveRoutine();
    Routine videoCountDown();
    void showTime();

    Ref<Text> timeShownOn_;  // the text that shows timeShown_, rewritten only when it changes
    int timeShown_ = 0;
};

}  // namespace cf
