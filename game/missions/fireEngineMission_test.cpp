/*
 * Checks the mission controller in small scenes built from JSON text. `levels` makes the level
 * children, the fixture loads them, and the tests call the controller through `flow()` and read
 * back which objects are active, which walker is enabled and which car is driven. The scenes hold
 * three walkers and two cars, so valid indices run from 0 to 2 and from 0 to 1.
 */
#include <gmock/gmock.h>

#include "game/missions/missionsTesting.h"

namespace cf::missiontest {
namespace {

// A level that only puts walker 0 on foot and then rests.
const std::string kResting = R"("transitions": [ { "plyState": "player", "playerIndex": 0, "tType": "none" } ])";

// Joins `n` level objects with commas, none before the first. `k` counts from 0 while the object
// names count from 1, so `levels(3)` gives Level1 to Level3.
std::string levels(int n, const std::string& fields = kResting) {
    std::string out;
    for (int k = 0; k < n; ++k) out += (k ? ", " : "") + levelChild(k, fields);
    return out;
}

using FireEngineMissionTest = MissionTest;

TEST_F(FireEngineMissionTest, KeepsOnlyTheCurrentLevelsChildAndBeginsTheObjectiveAtOnce) {
    loadMission(3, levels(5));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(active("Level" + std::to_string(k + 1)), k == 2) << k;
    EXPECT_EQ(fireEngineMission::instance.get(), obj("TaxiFlow").getComponent<fireEngineMission>());
    EXPECT_EQ(flow().currentScript(), obj("Level3").getComponent<fireEngineLevelScript>());
    EXPECT_TRUE(flow().objective_play);
}

TEST_F(FireEngineMissionTest, WithoutAScriptForTheLevelNothingIsSwitchedAndReportsAreDropped) {
    struct Case {
        int level;
        std::string children;
    };
    // Two ways to a null script: level 4 asks for child 3 where only 0 to 2 exist, and level 2
    // finds child 1 without a script component.
    const std::vector<Case> cases = {
        {4, levels(3)},                                                      // past the children
        {2, levelChild(0, kResting) + ", " + levelChild(1, "") + ", " + levelChild(2, kResting)},  // no script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Clears stored values so the first case cannot influence the second. The log capture
        // starts before loading because the line is written while the controller wakes.
        PlayerPrefs::deleteAll();
        auto log = Log::capture();
        loadMission(c.level, c.children);
        EXPECT_TRUE(log.contains("I level not found !"));
        EXPECT_EQ(flow().currentScript(), nullptr);
        EXPECT_FALSE(flow().objective_play);
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(active("Level" + std::to_string(k + 1))) << k;
        report();  // dropped, not a crash
    }
}

TEST_F(FireEngineMissionTest, TheOpeningCutsceneComesFirstWhenTheScriptAsksForIt) {
    const std::string fields = R"("cutsceneInStart": true, )" + kResting;
    loadMission(1, levels(1, fields), cutsceneList(1, 2));
    ui().OK_gameplayStart();
    // Two frames are enough for the waiting routine to find the cutscene controller and start
    // playing. The objective flag must still be down then, and is up once 5.2 game seconds have
    // let the cutscene end.
    frames(2);
    EXPECT_FALSE(flow().objective_play);
    EXPECT_TRUE(active("Cut1_0"));
    EXPECT_TRUE(active("CutsceneCam"));
    gameSeconds(5.2);
    EXPECT_TRUE(flow().objective_play);
    EXPECT_FALSE(active("Cut1_0"));
    EXPECT_EQ(cutsceneController::instance->nextCutscene(), 1) << "the level's first cutscene is used up";
}

TEST_F(FireEngineMissionTest, AnOpeningCutsceneAskedForButMissingLeavesTheObjectiveWaiting) {
    const std::string fields = R"("cutsceneInStart": true, )" + kResting;
    loadMission(1, levels(1, fields));  // level 1 has no cutscene list
    ui().OK_gameplayStart();
    // Longer than the 5.2 seconds that sufficed above, so a late callback would show.
    gameSeconds(6);
    EXPECT_FALSE(flow().objective_play);
}

TEST_F(FireEngineMissionTest, PuttingOneWalkerOnFootStopsTheOthersAndSwitchesToTheOnFootView) {
    startMission(1, levels(1));
    // Driving comes first so that the on-foot switch has something to undo; otherwise the camera
    // and control checks could pass without it.
    flow().activeThisVehicle(1);
    flow().activeThisPlayer(1);
    EXPECT_FALSE(legs(0).enabled());
    EXPECT_TRUE(legs(1).enabled());
    EXPECT_FALSE(legs(2).enabled());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(walker(i).activeSelf()) << "stopped walkers stay visible";
    EXPECT_EQ(obj("HumanCamera").getComponent<smoothFollowPosition>()->target.get(), &walker(1).transform());
    EXPECT_TRUE(active("Cam0"));
    EXPECT_FALSE(active("Cam1"));
    EXPECT_TRUE(active("OnFoot"));
    EXPECT_FALSE(active("Driving"));
    EXPECT_FALSE(active("CarCam1"));
    EXPECT_FALSE(active("VehicleCam"));
}

TEST_F(FireEngineMissionTest, DrivingOneVehicleSwitchesTheOthersOffAndShowsTheDrivingView) {
    startMission(1, levels(1));
    // Hidden beforehand, so the active check below proves that the call shows the car.
    car(1).setActive(false);
    flow().activeThisVehicle(1);
    EXPECT_TRUE(car(1).activeSelf());
    EXPECT_TRUE(driven(1));
    EXPECT_TRUE(putAway(0));
    EXPECT_TRUE(car(0).activeSelf()) << "switched off, not hidden";
    EXPECT_FALSE(active("Cam0"));
    EXPECT_TRUE(active("Cam1"));
    EXPECT_FALSE(active("OnFoot"));
    EXPECT_TRUE(active("Driving"));
    EXPECT_TRUE(active("CarCam1"));
    EXPECT_TRUE(active("VehicleCam"));
}

TEST_F(FireEngineMissionTest, IndexMinusOneStopsEveryoneAndLeavesControlsAndCamerasAlone) {
    startMission(1, levels(1));
    // Each half starts in one view and passes -1 to the method for the other. No child matches -1,
    // so the view must stay and only the stopping takes effect.
    flow().activeThisVehicle(0);  // driving view, car 0 driven
    flow().activeThisPlayer(-1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(legs(i).enabled()) << i;
        EXPECT_TRUE(walker(i).activeSelf()) << i;
    }
    EXPECT_TRUE(active("Driving"));
    EXPECT_TRUE(active("Cam1"));
    EXPECT_TRUE(driven(0));

    flow().activeThisPlayer(2);  // on-foot view
    flow().activeThisVehicle(-1);
    EXPECT_TRUE(putAway(0));
    EXPECT_TRUE(putAway(1));
    EXPECT_TRUE(active("OnFoot"));
    EXPECT_FALSE(active("Driving"));
    EXPECT_TRUE(active("Cam0"));
    EXPECT_FALSE(active("Cam1"));
}

TEST_F(FireEngineMissionTest, TheFirstDriveTouchesNeitherControlsNorOtherVehicles) {
    startMission(1, levels(1));
    flow().activeThisVehicle(0);
    flow().activeThisPlayer(0);  // on foot; car 0 stays put away only by the hand-over
    engineOf(0).startEngine();  // car 0 left running: the first drive must not touch it
    car(1).setActive(false);
    // The result is a mixed state, driving camera with on-foot controls, because this method
    // switches rigs but not control sets.
    flow().activeThisVehicle_FIRST_TIME(1);
    EXPECT_TRUE(car(1).activeSelf());
    EXPECT_TRUE(driven(1));
    EXPECT_TRUE(active("Cam1"));
    EXPECT_TRUE(active("CarCam1"));
    EXPECT_TRUE(active("OnFoot")) << "control sets are left as they are";
    EXPECT_FALSE(active("Driving"));
}

TEST_F(FireEngineMissionTest, PlacementsStandAboveTheMarkerAndTakeOnlyItsHeading) {
    startMission(1, levels(1));
    // The marker stands at height 0.5: the walker's lift of 1 gives 1.5 and the car's lift of 2
    // gives 2.5. Of its rotation only the yaw of 90 survives.
    const Transform& start0 = obj("Start0").transform();  // tilted: pitch 20, yaw 90, roll 10
    flow().setPlayerPos(2, start0);
    flow().setVehiclePos(1, start0, false);
    const glm::vec3 w = walker(2).transform().position();
    const glm::vec3 c = car(1).transform().position();
    EXPECT_NEAR(glm::distance(w, glm::vec3(5, 1.5f, 5)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(c, glm::vec3(5, 2.5f, 5)), 0.f, 1e-4f);
    for (const glm::vec3 e : {walker(2).transform().eulerAngles(), car(1).transform().eulerAngles()}) {
        EXPECT_NEAR(e.x, 0.f, 1e-3f);
        EXPECT_NEAR(e.y, 90.f, 1e-3f);
        EXPECT_NEAR(e.z, 0.f, 1e-3f);
    }
    EXPECT_FALSE(car(1).activeSelf()) << "placed and left inactive";
    EXPECT_TRUE(walker(2).activeSelf());
    flow().setVehiclePos(1, obj("Start1").transform(), true);
    EXPECT_TRUE(car(1).activeSelf());

    // Indices outside the children change nothing.
    const glm::vec3 before = walker(0).transform().position();
    // Tries both sides of each range: -1, and the first index past three walkers and two cars.
    flow().setPlayerPos(-1, start0);
    flow().setPlayerPos(3, start0);
    flow().setVehiclePos(2, start0, false);
    flow().setVehiclePos(-1, start0, false);
    EXPECT_EQ(walker(0).transform().position(), before);
    EXPECT_TRUE(car(0).activeSelf());
}

TEST_F(FireEngineMissionTest, DisablingHidesAWalkerButLeavesAVehicleFrozenWhereItIs) {
    startMission(1, levels(1));
    flow().activeThisVehicle(1);
    flow().disablePlayer(0);
    EXPECT_FALSE(walker(0).activeSelf());
    EXPECT_FALSE(legs(0).enabled());
    flow().disableVehicle(1);
    EXPECT_TRUE(car(1).activeSelf());
    EXPECT_TRUE(putAway(1));
    flow().disableAllPlayers();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(walker(i).activeSelf()) << i;
    EXPECT_EQ(flow().getVehicle(1), &car(1).transform());

    // Three bad indices must log one error each: walker 7, vehicle -1 and vehicle 2. The lookup
    // that returns null logs as well.
    auto log = Log::capture();
    flow().disablePlayer(7);
    flow().disableVehicle(-1);
    EXPECT_EQ(flow().getVehicle(2), nullptr);
    EXPECT_EQ(log.errorCount(), 3);
}

}  // namespace
}  // namespace cf::missiontest
