/*
 * Plays levels through the shared LevelTest fixture, drives the panel controller by direct calls,
 * by reflected names and by the back key, and checks what results: active objects, the open panel,
 * the time scale and the saved level. loadLevel stops where the scene opens, normally on the
 * objective, while startLevel goes on to running play. activePanel gives the index of the open
 * panel, or -1 when none is open.
 */
#include "game/play/gameUIController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "sdk/popup/DesktopNativePopup.h"

#include "engine/ui/Image.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

using playtest::LevelTest;

// By the time loadLevel returns, the opening wait is over: the loading picture is gone and time
// has already dropped to its lowest scale.
TEST_F(LevelTest, TheObjectivePanelOpensAtStartWithTimeAlmostStopped) {
    loadLevel(2);
    EXPECT_TRUE(obj("ObjectivePanel").activeSelf());
    EXPECT_FALSE(obj("Loading").activeSelf());
    EXPECT_FALSE(obj("HUD").activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED);

    ui().OK_gameplayStart();
    EXPECT_FALSE(obj("ObjectivePanel").activeSelf());
    EXPECT_TRUE(obj("HUD").activeSelf());
    EXPECT_EQ(activePanel(), -1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(gameGlobals::GAMEPLAY_STARTED);
}

// Needs both conditions of the cutscene branch: the saved level is 100 and the cutscene has not
// been seen. The second load differs in the seen flag alone.
TEST_F(LevelTest, TheCutsceneLevelWaitsForItsCutsceneBeforeTheObjective) {
    gameGlobals::startCutscene1 = false;
    playerProgress::setCurrentLevel(1, 100);
    loadLevel(0);
    // No objective and no loading picture means the opening routine hid the picture and then left
    // early.
    EXPECT_FALSE(obj("ObjectivePanel").activeSelf());
    EXPECT_FALSE(obj("Loading").activeSelf());

    ui().startingCutsceneOn();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    ui().startingCutsceneClose();
    EXPECT_TRUE(gameGlobals::startCutscene1);
    EXPECT_TRUE(obj("ObjectivePanel").activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);

    // Once the cutscene has been seen, the level opens on its objective like any other.
    loadLevel(0);
    EXPECT_TRUE(obj("ObjectivePanel").activeSelf());
}

TEST_F(LevelTest, PanelsAreExclusiveByChildIndex) {
    startLevel(1);
    struct Case {
        int num, panel;
    };
    // The order jumps about so that panels are opened from another panel as well as from none.
    // 100, 5 and -1 match no child and close whatever was open.
    for (const Case& c : std::vector<Case>{{0, 0}, {4, 4}, {2, 2}, {100, -1}, {3, 3}, {5, -1}, {-1, -1}}) {
        ui().hideShowPanels(c.num);
        EXPECT_EQ(activePanel(), c.panel) << c.num;
    }
    // With the default orderFail of 2 this is panel 4, the continue offer.
    ui().hideShowPanels(ui().orderFail + 2);
    EXPECT_EQ(activePanel(), 4);
}

TEST_F(LevelTest, PauseAndResume) {
    startLevel(1);
    std::vector<bool> heard;
    // Records each call in order, so the final comparison also catches a doubled or missing
    // notification.
    gc().pauseDelegate += [&heard](bool paused) { heard.push_back(paused); };

    ui().pauseButton();
    EXPECT_EQ(ads->interstitials, std::vector<PlaceholderName>{PlaceholderName::PauseBtn});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_EQ(activePanel(), 0);
    EXPECT_FALSE(obj("HUD").activeSelf());
    EXPECT_TRUE(obj("PauseExtra").activeSelf());

    ui().resumeButton();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(activePanel(), -1);
    EXPECT_TRUE(obj("HUD").activeSelf());
    EXPECT_FALSE(obj("PauseExtra").activeSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(LevelTest, PauseIsRefusedOnceTheLevelIsOver) {
    startLevel(1);
    std::vector<bool> banner;
    levelLinks::banner() = bannerLink{[&banner](bool on) { banner.push_back(on); }};
    gc().LevelPassed();
    // Passing the level may itself show an advertisement or move the banner bar, so both records
    // are emptied to leave just what the next two calls do.
    ads->interstitials.clear();
    banner.clear();
    ui().pauseButton();
    ui().showObjectiveQues();
    EXPECT_TRUE(ads->interstitials.empty());
    // This scale was left by LevelPassed. It equals the one showObjectiveQues would set, so it is
    // the closed objective panel below that proves the call was refused.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    EXPECT_EQ(activePanel(), 1);
    EXPECT_FALSE(obj("ObjectivePanel").activeSelf());
    // The single entry comes from pauseButton, which hides the bar outside its condition.
    // showObjectiveQues returns before reaching it.
    EXPECT_EQ(banner, std::vector<bool>{false}) << "the banner bar is hidden in every case";
}

// The phone's back key during a level, one step per press.
TEST_F(LevelTest, TheBackKeyPausesResumesAndLeaves) {
    // One full press: a frame with the key held, a frame with it released, then an empty input
    // state, so that the next call counts as a new press.
    const auto back = [this] {
        InputState held;
        held.holdKey(KeyCode::Escape);
        Input::applyFrame(held, 1.f / 60.f);
        frames(1);
        Input::applyFrame(InputState{}, 1.f / 60.f);
        frames(1);
        Input::applyFrame(InputState{}, 1.f / 60.f);
    };
    startLevel(1);
    back();
    EXPECT_EQ(activePanel(), 0) << "a running level pauses";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    back();
    EXPECT_EQ(activePanel(), -1) << "and the pause panel closes again";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(obj("HUD").activeSelf());

    // The alert is opened over running play. If the press went past it, the pause panel would open
    // and activePanel would be 0.
    DesktopNativePopup popup;
    popup.showAlertBox("Rewarded video not available, Try again later.");
    ASSERT_NE(GameObject::find("NativeAlert"), nullptr);
    back();
    EXPECT_EQ(GameObject::find("NativeAlert"), nullptr) << "an alert over the level closes first";
    EXPECT_EQ(activePanel(), -1) << "and only the alert";

    gc().LevelPassed();
    ASSERT_EQ(activePanel(), 1);
    back();
    // The scene change takes effect on the next frame, not inside the key press.
    frames(1);
    EXPECT_EQ(engine.scenes().activeScene().name(), "scene1") << "an ended level goes home";
}

TEST_F(LevelTest, TheBackKeyOnTheObjectiveGoesBackToTheLevelSelection) {
    loadLevel(1);
    frames(2);
    // Without the objective open, the same press would pause the level, and the test would fail
    // for another reason.
    ASSERT_TRUE(obj("ObjectivePanel").activeSelf());
    InputState held;
    held.holdKey(KeyCode::Escape);
    Input::applyFrame(held, 1.f / 60.f);
    frames(1);
    Input::applyFrame(InputState{}, 1.f / 60.f);
    frames(2);
    Input::applyFrame(InputState{}, 1.f / 60.f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "scene2");
}

// A reopened objective uses 0.001, not the 0.00001 of the level start, and has the pause panel
// under it.
TEST_F(LevelTest, TheObjectiveCanBeReopenedDuringPlay) {
    startLevel(1);
    ui().showObjectiveQues();
    EXPECT_TRUE(obj("ObjectivePanel").activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    EXPECT_EQ(activePanel(), 0);
    EXPECT_FALSE(obj("HUD").activeSelf());
}

TEST_F(LevelTest, SceneButtonsLoadByBuildIndexAtTimeScaleOne) {
    struct Case {
        const char* button;
        int levelBefore, levelAfter;
        const char* scene;
    };
    // 9 to 10 reaches the last level and 10 to 10 replays it. The restart and menu buttons leave
    // the saved level alone.
    const Case cases[] = {{"nextLevelButton", 9, 10, "scene3"},
                          {"nextLevelButton", 10, 10, "scene3"},
                          {"nextLevelButton", 1, 2, "scene3"},
                          {"restartButton", 2, 2, "scene3"},
                          {"mainMenuButton", 2, 2, "scene1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.levelBefore));
        startLevel(c.levelBefore);
        // Pausing first drops the time scale to 0.0001, so the check for 1 below shows that the
        // button restored it.
        ui().pauseButton();
        ui().callMethod(c.button);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
        // Read before a frame has run, while the old scene and its loading picture still exist.
        EXPECT_TRUE(obj("Loading").activeSelf());
        EXPECT_EQ(playerProgress::getCurrentLevel(1), c.levelAfter);
        frames(1);
        EXPECT_EQ(engine.scenes().activeScene().name(), c.scene);
    }
}

TEST_F(LevelTest, TheTimeDisplayFollowsTheTimer) {
    startLevel(1);
    timeController::instance->startTimerLevel(30);
    // Half a second into a 30 second timer the display already reads 29.
    gameSeconds(0.5);
    EXPECT_EQ(text("TimeText"), "29");
    // The timer is stopped so that it cannot overwrite the 7 set by hand.
    timeController::instance->pause();
    timeController::timeI = 7;
    frames(1);
    EXPECT_EQ(text("TimeText"), "7");
}

TEST_F(LevelTest, FailMessagesFindTheirHolderByNameOnce) {
    startLevel(1);
    ui().hideShowPanels(2);
    ui().setTextFailMessage("Out of water");
    EXPECT_EQ(text("TextFailedMessage"), "Out of water");
    // The holder found by name is now kept in the field, so a later message needs no search.
    EXPECT_EQ(ui().TextFailMessage.get(), &obj("TextFailedMessage"));

    // Without any holder the message is dropped.
    loadLevel(1);
    // A fresh load brings a controller that has not yet looked up its holder, so the search runs
    // and finds nothing.
    GameObject::destroyImmediate(obj("TextFailedMessage"));
    ui().setTextFailMessage("lost");
    EXPECT_FALSE(ui().TextFailMessage);
}

TEST_F(LevelTest, TextFailShowsItsMessageOnTheTextFailPanel) {
    startLevel(1);
    ui().Fail_text("The fire reached the tanks");
    EXPECT_EQ(activePanel(), 3);
    EXPECT_EQ(text("FailMessage"), "The fire reached the tanks");
    EXPECT_FALSE(obj("HUD").activeSelf());
}

TEST_F(LevelTest, ControlSetsAndSmallSwitches) {
    startLevel(1);
    ui().controls_UI_active(1, true);
    ui().controls_UI_active(0, false);
    EXPECT_TRUE(obj("Driving").activeSelf());
    EXPECT_FALSE(obj("OnFoot").activeSelf());
    auto log = Log::capture();
    // Two sets exist, so 2 is the first index out of range: it is logged and nothing is switched.
    ui().controls_UI_active(2, true);
    EXPECT_TRUE(log.contains("E gameUIController: no control set 2 (2 are set)"));

    ui().loadingFunction(true);
    EXPECT_TRUE(obj("Loading").activeSelf());
    ui().thisGameSetThisButton(&obj("OnFoot"), true);
    EXPECT_TRUE(obj("OnFoot").activeSelf());
    ui().setObjectiveText("Refill at the hydrant");
    EXPECT_EQ(text("ObjectiveText"), "Refill at the hydrant");
}

TEST_F(LevelTest, AutoFireHidesTheFireButtonAndSwapsThePicture) {
    startLevel(1);
    GameObject& fire = GameObject::create("Fire");
    GameObject& toggle = GameObject::create("Toggle");
    toggle.addComponent<Image>();
    ui().fireButton = &fire;
    ui().autoFireButton = &toggle;
    // The sprites carry no picture data, so their paths are what tells them apart.
    ui().autoFire1 = AssetRef<Sprite>("sprites/on.png", nullptr);
    ui().autoFire2 = AssetRef<Sprite>("sprites/off.png", nullptr);

    ui().autoFireF2(true);
    EXPECT_TRUE(gameGlobals::AUTO_FIRE);
    EXPECT_FALSE(fire.activeSelf());
    EXPECT_EQ(toggle.getComponent<Image>()->sprite.path(), "sprites/on.png");
    ui().autoFireF2(false);
    EXPECT_FALSE(gameGlobals::AUTO_FIRE);
    EXPECT_TRUE(fire.activeSelf());
    EXPECT_EQ(toggle.getComponent<Image>()->sprite.path(), "sprites/off.png");
}

// Calling the failed variant covers both endings, since it forwards to the completed one.
TEST_F(LevelTest, OpenWorldEndsResumePlay) {
    startLevel(1);
    ui().pauseButton();
    ui().openWorld_missionFailed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(activePanel(), -1);
    EXPECT_TRUE(obj("HUD").activeSelf());
}

TEST_F(LevelTest, ANegativeCountdownDeclinesAtOnce) {
    startLevel(1);
    // With -1 the countdown loop has no pass and no wait, so the offer is declined within the call
    // and no frame has to run. A 0 would still show for one second.
    ui().total_vc_seconds = -1;
    gc().LevelFailed_watchVideo();
    EXPECT_EQ(activePanel(), 2) << "straight to the final fail";
    EXPECT_EQ(playerProgress::getSession(1), 1);
}

}  // namespace
}  // namespace cf
