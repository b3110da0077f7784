// Levels played one after another in one engine and one process, the way a player goes on from
// level to level and from a level to the menu: what one level registered, set and counted must
// be gone when the next scene comes, and the next level must play from its own start. (Every
// other test case runs in a process of its own, which would hide state that outlives its level.)
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/BuildList.h"
#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "game/missions/checkpointRun.h"
#include "game/missions/missionLinks.h"
#include "game/missions/fireEngineMission.h"
#include "game/modes/firePhase.h"
#include "game/modes/tankRunController.h"
#include "game/play/gameController.h"
#include "game/play/gameUIController.h"
#include "game/play/levelLinks.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"

namespace cf {
namespace {

// Runs scenes inside the test process on one Engine, ticking it by hand, so statics and
// registrations can leak from one level to the next and be caught. Each test plays a level, leaves
// it through the UI controller's own buttons, and checks that the old objects are gone and the
// shared state is reset. A mode must be chosen and its build list set before a scene is loaded.
class LevelAfterLevel : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is opened before the progress calls at the end, which work on it. setCash
        // comes last, so the 100 holds whatever onceInADevice stored.
        PlayerPrefs::open(data_.path());
        Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
        registerAllTypes();
        auto& inputs = engine.addSystem(std::make_unique<InputSystem>());
        inputs.addSource(std::make_unique<ScriptInputSource>());
        engine.addSystem(std::make_unique<AudioSystem>());
        playerProgress::onceInADevice();
        playerProgress::setCash(100);
    }
    void TearDown() override {
        // The game mode outlives the fixture, so it is put back for a test that may follow in this
        // process. The store is closed here, before the members and with them its directory are
        // destroyed.
        selectGameMode("fire");
        PlayerPrefs::close();
    }

    // The mode is selected first because the build list is taken for the current mode. An ASSERT
    // in a helper leaves only the helper, so the test itself would go on.
    void buildAs(const std::string& mode) {
        ASSERT_TRUE(selectGameMode(mode));
        engine.scenes().setBuildList(buildList());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.f / 60.f);
    }
    // Counts in game time, so it takes about 120 ticks for 2 s at normal speed and more when time
    // is slowed. The guard ends the loop if game time stands still, as it could behind a panel
    // that was left open.
    void gameSeconds(double s) {
        const double target = Time::timeAsDouble() + s;
        for (int guard = 0; Time::timeAsDouble() < target && guard < 100000; ++guard) engine.tick(1.f / 60.f);
    }
    int sceneIndex() { return engine.scenes().activeScene().buildIndex(); }
    // The objective panel is up: confirm it, as its button does.
    void confirmObjective() {
        ASSERT_TRUE(gameUIController::instance);
        ASSERT_TRUE(gameUIController::instance->objectivePanel);
        EXPECT_TRUE(gameUIController::instance->objectivePanel->activeSelf());
        gameUIController::instance->OK_gameplayStart();
        // Gives the scene two frames to act on the start before the caller looks at it.
        frames(2);
    }
    // Modes and levels count from 1 and the tables from 0, so row(1, 2) reads LD[0].lData[1]. The
    // reference belongs to the current controller and dies with its scene, so copy the row if it
    // is needed longer.
    const gameController::levelData& row(int mode, int level) {
        return gameController::instance->LD.at(static_cast<size_t>(mode - 1)).lData.at(static_cast<size_t>(level - 1));
    }

    // What a scene that is no level must read: nothing of any level.
    void expectNoLevelState(const std::string& where) {
        // Adds the caller's description to each failure below, since both tests share these
        // checks.
        SCOPED_TRACE(where);
        EXPECT_FALSE(gameController::instance);
        EXPECT_FALSE(gameUIController::instance);
        EXPECT_FALSE(timeController::instance);
        EXPECT_FALSE(firePhase::instance);
        EXPECT_FALSE(fireEngineMission::instance);
        EXPECT_FALSE(tankRunController::instance);
        EXPECT_FALSE(checkpointRun::instance);
        EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED) << "play has begun in no level here";
        EXPECT_FALSE(gameController::GamePlayOver) << "no level has ended here";
        EXPECT_EQ(gameGlobals::levelObjective, "") << "no level has an objective here";
        EXPECT_FALSE(levelLinks::tankRun().has_value());
        EXPECT_FALSE(levelLinks::banner().has_value());
        // These links are held outside the scene, so one left set would lead the next level into
        // objects that no longer exist.
        const tankRunContacts& tank = missionLinks::tankRun();
        EXPECT_FALSE(tank.flow || tank.trafficCollision || tank.trafficHit || tank.itemPicked || tank.reUseVehicleA ||
                     tank.reUseVehicleB);
        EXPECT_FALSE(missionLinks::vehicleSwitch().stoppedAtLocation2);
    }

    // Declared before the engine so that it is destroyed after it, and the directory outlasts
    // everything that runs on it.
    cf::testing::TempDir data_;
    Engine engine;
};

TEST_F(LevelAfterLevel, FireLevelOneThenLevelTwoThenHomeLeaveNothingBehind) {
    buildAs("fire");
    // The level is chosen before the load, because the new scene sets itself up for it during its
    // first frames.
    playerProgress::setCurrentLevel(1, 1);
    engine.scenes().loadScene(gameGlobals::scene_number_gamePlay);
    frames(3);
    ASSERT_EQ(sceneIndex(), gameGlobals::scene_number_gamePlay);
    ASSERT_TRUE(gameController::instance);
    // These references do not keep their objects alive. They turn false once the first scene is
    // destroyed, which is checked after the next load.
    const Ref<gameController> firstController = gameController::instance;
    const Ref<firePhase> firstFire = firePhase::instance;
    const Ref<fireEngineMission> firstFlow = fireEngineMission::instance;
    ASSERT_TRUE(firstFire);
    ASSERT_TRUE(firstFlow);
    // Copied by value, since the second row is still compared after the controller that held the
    // table is gone.
    const gameController::levelData first = row(1, 1), second = row(1, 2);
    ASSERT_NE(first.description, second.description) << "the two levels must be told apart";
    EXPECT_EQ(gameGlobals::levelObjective, first.description);
    EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED);

    confirmObjective();
    EXPECT_TRUE(gameGlobals::GAMEPLAY_STARTED);
    EXPECT_TRUE(levelLinks::banner().has_value()) << "the level's banner presenter registered";
    gameSeconds(2.0);
    EXPECT_LT(timeController::time, static_cast<float>(first.time)) << "the first level's clock runs";
    gameController::instance->LevelPassed();
    frames(2);
    EXPECT_TRUE(gameController::GamePlayOver);
    // The reward is added to the 100 from SetUp.
    EXPECT_EQ(playerProgress::getCash(), 100 + gameController::passReward(1));

    // The pass panel's next button: the store moves on and the gameplay scene loads anew.
    gameUIController::instance->nextLevelButton();
    frames(3);
    // Both levels use the same scene index, so this alone would also hold if nothing had loaded;
    // the expired references below prove the reload.
    ASSERT_EQ(sceneIndex(), gameGlobals::scene_number_gamePlay);
    EXPECT_FALSE(firstController) << "the first level's controller went with its scene";
    EXPECT_FALSE(firstFire);
    EXPECT_FALSE(firstFlow);
    ASSERT_TRUE(gameController::instance);
    ASSERT_TRUE(firePhase::instance);
    ASSERT_TRUE(fireEngineMission::instance);
    // Guards against an instance pointer that is set but belongs to a scene other than the active
    // one.
    EXPECT_EQ(&gameController::instance->gameObject().scene(), &engine.scenes().activeScene());
    EXPECT_FALSE(gameController::GamePlayOver) << "the second level starts unplayed";
    EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED) << "play has not begun in the second level";
    EXPECT_EQ(gameGlobals::levelObjective, second.description);
    // The tolerance allows for the few frames since the load.
    EXPECT_NEAR(timeController::time, static_cast<float>(second.time), 0.5f) << "the second level's own limit";

    // The second level plays from its own start to its own pass.
    confirmObjective();
    EXPECT_TRUE(gameGlobals::GAMEPLAY_STARTED);
    gameSeconds(2.0);
    EXPECT_LT(timeController::time, static_cast<float>(second.time));
    // Two seconds of play plus the frames around it stay within 3 s, so the clock must have
    // started from this level's own limit.
    EXPECT_GT(timeController::time, static_cast<float>(second.time) - 3.f);
    gameController::instance->LevelPassed();
    frames(2);
    EXPECT_EQ(playerProgress::getCash(), 100 + gameController::passReward(1) + gameController::passReward(2));
    // Passing levels 1 and 2 leaves level 3 as the highest one open.
    EXPECT_EQ(playerProgress::getOpenLevels(), 3);

    gameUIController::instance->mainMenuButton();
    frames(3);
    ASSERT_EQ(sceneIndex(), gameGlobals::scene_number_mainMenu);
    expectNoLevelState("the main menu after two fire levels");
}

TEST_F(LevelAfterLevel, ATankRunThenACheckpointRunEachPlayOnTheirOwn) {
    buildAs("tank");
    playerProgress::setCurrentLevel(1, 1);
    playerProgress::setCurrentITEM(0);
    engine.scenes().loadScene(gameGlobals::scene_number_gamePlay);
    frames(3);
    ASSERT_TRUE(tankRunController::instance);
    const Ref<tankRunController> tank = tankRunController::instance;
    // A copy, because the global is overwritten when the checkpoint level sets its own objective.
    const std::string tankObjective = gameGlobals::levelObjective;
    ASSERT_FALSE(tankObjective.empty());
    confirmObjective();
    gameSeconds(3.0);
    EXPECT_GT(tank->distanceMeters, 0.f) << "the tank drives";
    ASSERT_TRUE(levelLinks::tankRun().has_value());
    // The link must report the live controller's distance, not a value stored when it registered.
    EXPECT_FLOAT_EQ(levelLinks::tankRun()->distanceMeters(), tank->distanceMeters);
    EXPECT_TRUE(missionLinks::tankRun().flow) << "the road mover registered";
    EXPECT_TRUE(missionLinks::tankRun().reUseVehicleA) << "the traffic mover registered";

    // From the pause panel home, then the other game's gameplay scene, as its level list would.
    gameUIController::instance->pauseButton();
    gameUIController::instance->mainMenuButton();
    frames(3);
    ASSERT_EQ(sceneIndex(), gameGlobals::scene_number_mainMenu);
    // Leaving from the pause panel ends the level without a pass or a fail, so the clean-up cannot
    // depend on either.
    EXPECT_FALSE(tank);
    expectNoLevelState("the main menu after the tank run");

    // Swaps the build list on the running engine, so the same scene number now loads the other
    // mode's level. The current level is still the 1 set at the start.
    buildAs("checkpoint");
    engine.scenes().loadScene(gameGlobals::scene_number_gamePlay);
    frames(3);
    ASSERT_EQ(sceneIndex(), gameGlobals::scene_number_gamePlay);
    ASSERT_TRUE(checkpointRun::instance);
    EXPECT_FALSE(tankRunController::instance);
    EXPECT_FALSE(levelLinks::tankRun().has_value()) << "the score panel would ask a tank that is gone";
    EXPECT_FALSE(missionLinks::tankRun().flow);
    EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED);
    EXPECT_FALSE(gameController::GamePlayOver);
    ASSERT_TRUE(gameUIController::instance->objectiveText);
    // The panel's text and the global must agree, and the next check makes sure that neither is
    // left from the tank run.
    EXPECT_EQ(gameGlobals::levelObjective, gameUIController::instance->objectiveText->text);
    EXPECT_NE(gameGlobals::levelObjective, tankObjective);

    confirmObjective();
    EXPECT_EQ(checkpointRun::mode, 1) << "level 1 is the pick-up variant";
    EXPECT_EQ(checkpointRun::state, 1) << "the run begins sent to a pick-up";
    gameSeconds(2.0);
    // The first variant's clock starts at 180 s.
    EXPECT_LT(timeController::time, 180.f);
    // The lower bound leaves one second for the frames around the 2 s of play.
    EXPECT_GT(timeController::time, 177.f);
    EXPECT_FALSE(gameController::GamePlayOver);
}

}  // namespace
}  // namespace cf
