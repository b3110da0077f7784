/*
 * Plays the vehicle switch run in a small JSON scene with two cars, three levels of placements and
 * a trigger volume at the final point. Each test loads a level through play, then calls the run's
 * steps directly or feeds a contact to playerTriggersCar, and advances game time to let delayed
 * calls fire. Results are read from object activity, positions, cash, fuel, the clock and captured
 * log lines. Because level k's points have their own x and yaw, picking the wrong child shows up
 * as a wrong number.
 */
#include <gmock/gmock.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/registerActorTypes.h"
#include "game/missions/missionLinks.h"
#include "game/missions/playerTriggersCar.h"
#include "game/missions/registerRunTypes.h"
#include "game/missions/registerFireEngineMissionTypes.h"
#include "game/missions/vehicleSwitchGame.h"
#include "game/play/playTesting.h"

namespace cf::playtest {
namespace {

// The position is inserted as raw JSON, so it must be a complete array such as "[0, 0.5, 0]". The
// body starts kinematic and without gravity, which keeps a parked car from drifting while a test
// runs.
std::string car(int i, const std::string& position) {
    const std::string n = std::to_string(i);
    return R"({ "id": "car)" + n + R"(", "name": "Car)" + n + R"(", "position": )" + position +
           R"(, "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
             { "type": "BoxCollider", "size": [2, 1, 4] }, { "type": "VehicleController" }, { "type": "playerTriggersCar" } ] })";
}

// Three levels of placements: level k's start, switch and final points sit on x = 100 k.
std::string points(const std::string& name, float z, float yaw) {
    // The yaw grows by 10 degrees per level on top of the given base: SwitchPoints with base 90
    // gives 100, 110 and 120, so a rotation taken from the wrong level is noticed.
    std::string out = R"({ "id": ")" + name + R"(", "name": ")" + name + R"(", "children": [ )";
    for (int k = 1; k <= 3; ++k) {
        // JSON allows no trailing comma, so the separator goes before every child but the first.
        if (k > 1) out += ", ";
        out += R"({ "name": ")" + name + std::to_string(k) + R"(", "position": [)" + std::to_string(100 * k) + ", 0, " +
               std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(yaw + 10.f * k) + ", 0] }";
    }
    return out + " ] }";
}

// The text opens with a comma because it continues a list of scene objects. Car1 and both
// cylinders start far from every placement, so finding them at a level's point proves that the run
// moved them.
const std::string kRun = R"(,
  { "name": "Kit", "components": [ { "type": "controller_kit_car", "startFromCar": true, "vehicle": { "ref": "car0" },
      "carCam1": { "ref": "carCam1" }, "vehicleCamera": { "ref": "vehCam" } } ] },
  { "id": "carCam1", "name": "CarCam1", "active": false }, { "id": "vehCam", "name": "VehicleCam", "active": false },
  )" + car(0, "[0, 0.5, 0]") + ", " + car(1, "[-500, 0.5, -500]") + ", " + points("Starts", 0.f, 0.f) + ", " +
                          points("SwitchPoints", 50.f, 90.f) + ", " + points("FinalPoints", 120.f, 0.f) + R"(,
  { "id": "things", "name": "LevelThings", "children": [ { "name": "Things1" }, { "name": "Things2" }, { "name": "Things3" } ] },
  { "id": "cyl1", "name": "CheckCyl1", "position": [0, 0, -900] },
  { "id": "cyl2", "name": "CheckCyl2", "tag": "trigger2", "position": [0, -900, 0],
    "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6] } ] },
  { "id": "handOver", "name": "HandOverCutscene", "active": false },
  { "name": "SwitchRun", "components": [ { "type": "vehicleSwitchGame", "vehicles_": [ { "ref": "car0" }, { "ref": "car1" } ],
      "cutscene_go": { "ref": "handOver" }, "TransformsLevelStart": { "ref": "Starts" }, "TransformsA": { "ref": "SwitchPoints" },
      "TransformsB": { "ref": "FinalPoints" }, "TransformsLevelThings": { "ref": "things" },
      "checkCyl1": { "ref": "cyl1" }, "checkCyl2": { "ref": "cyl2" } } ] })";

// The helpers look objects up by scene name, so those names must match the ones in kRun.
class VehicleSwitchTest : public LevelTest {
protected:
    // The types named in kRun are registered here, before any test loads that scene.
    void SetUp() override {
        LevelTest::SetUp();
        physics::registerTypes();
        vehicle::registerTypes();
        registerActorTypes();
        missions::registerFireEngineMissionTypes();
        missions::registerRunTypes();
    }
    void TearDown() override {
        // The links are global state; resetting them keeps a callback from one test from reaching
        // the next.
        missionLinks::reset();
        LevelTest::TearDown();
    }
    // Confirms the objective after loading, then steps two frames so that the run has done its
    // start placement before a test looks at it.
    void play(int level) {
        loadLevel(level, kRun);
        ui().OK_gameplayStart();
        frames(2);
    }
    // Dereferences the instance unchecked, so it may be used only after play and while the run
    // exists.
    vehicleSwitchGame& run() { return *vehicleSwitchGame::instance; }
    GameObject& carObj(int i) { return obj("Car" + std::to_string(i)); }
    VehicleController& engineOf(int i) { return *carObj(i).getComponent<VehicleController>(); }
    bool frozen(int i) { return carObj(i).getComponent<Rigidbody>()->isKinematic(); }
    bool shown(const std::string& name) { return obj(name).activeSelf(); }
    glm::vec3 pos(const std::string& name) { return obj(name).transform().position(); }
    int sessionCash() { return cashHandler::instance->thisSessionCash; }
    // The first stage driven and the hand-over played out.
    void reachSwitchPoint() {
        // Waits 1.161 s in all, just past the 1.111 s delay, so afterFewSeconds has run on return.
        // next_2 is left for the test to call.
        run().stoppedAtLocation();
        gameSeconds(vehicleSwitchGame::kHandOverDelay + 0.05);
    }
};

// Compares each axis on its own within 0.001, which absorbs rounding from the transforms and names
// the axis that is off.
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(VehicleSwitchTest, EachLevelTakesItsOwnChildOfEveryPlacement) {
    // Levels 1 and 3 are the first and last children, the two places where an index off by one
    // would show.
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        play(level);
        const float x = 100.f * static_cast<float>(level);
        // Car0 was authored at y = 0.5, so y = 0 shows that it took the start point's full
        // position.
        expectNear(pos("Car0"), {x, 0, 0});
        EXPECT_NEAR(obj("Car0").transform().eulerAngles().y, 10.f * static_cast<float>(level), 1e-3f);
        expectNear(pos("CheckCyl1"), {x, 0, 50});
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(shown("Things" + std::to_string(k)), k == level) << k;
        EXPECT_EQ(run().currentLevel(), level);
    }
}

TEST_F(VehicleSwitchTest, TheHandOverHoldsTheClockAndTheFuelThenPutsTheFirstVehicleAway) {
    play(2);
    timeController::instance->startTimerLevel(60);
    // One second of play burns some fuel, which the refill check further down relies on.
    gameSeconds(1);
    run().stoppedAtLocation();
    // Both values are read after the stop, so any later change would mean that the hold leaked.
    const float heldTime = timeController::time;
    const float heldFuel = fuelHandling::instance->currentfuel;
    EXPECT_FALSE(shown("CheckCyl1"));
    EXPECT_FALSE(shown("HUD")) << "the in-game controls are hidden";
    EXPECT_TRUE(shown("HandOverCutscene"));
    EXPECT_FALSE(timeController::instance->start);
    EXPECT_TRUE(fuelHandling::instance->pause);

    // Samples on both sides of the 1.111 s delay: 1.0 s is too early, and 1.15 s in total is past
    // it.
    gameSeconds(1.0);
    EXPECT_TRUE(shown("Car0")) << "the first vehicle goes only after 1.111 s";
    EXPECT_TRUE(shown("CarCam1"));
    gameSeconds(0.15);
    EXPECT_FALSE(shown("Car0"));
    EXPECT_FALSE(shown("CarCam1"));
    EXPECT_FALSE(shown("VehicleCam"));
    EXPECT_FLOAT_EQ(fuelHandling::instance->currentfuel, 1.f) << "refilled";
    // Shows that the gauge was below full before the hand-over; without this, the refill check
    // would pass even if nothing had been refilled.
    EXPECT_LT(heldFuel, 1.f);

    // A long wait shows that neither the clock nor the fuel resumes by itself and that the level
    // does not end while next_2 is outstanding.
    gameSeconds(20);
    EXPECT_FLOAT_EQ(timeController::time, heldTime);
    EXPECT_FLOAT_EQ(fuelHandling::instance->currentfuel, 1.f);
    EXPECT_FALSE(gameController::GamePlayOver);
}

TEST_F(VehicleSwitchTest, TheSecondStageStartsInTheWaitingVehicleFacingBack) {
    play(2);
    timeController::instance->startTimerLevel(60);
    reachSwitchPoint();
    run().next_2();
    EXPECT_TRUE(timeController::instance->start);
    EXPECT_FALSE(fuelHandling::instance->pause);
    EXPECT_TRUE(shown("CarCam1"));
    EXPECT_TRUE(shown("VehicleCam"));
    EXPECT_TRUE(shown("HUD"));
    EXPECT_FALSE(shown("HandOverCutscene")) << "the hand-over's cutscene goes with it";
    EXPECT_FALSE(shown("Car0"));

    // Switch point 2 stands at (200, 0, 50) heading 110 degrees.
    expectNear(pos("Car1"), {200, 1.3f, 50});
    // Comparing directions avoids depending on how the angle is stored, since -70 and 290 degrees
    // are the same heading.
    const glm::vec3 back = obj("SwitchPoints2").transform().forward();
    expectNear(obj("Car1").transform().forward(), -back);
    EXPECT_TRUE(engineOf(1).engineRunning);
    EXPECT_TRUE(engineOf(1).playerControlled);
    EXPECT_EQ(vehicleHandOver::instance->drivenVehicle(), &carObj(1));
    EXPECT_FALSE(engineOf(0).engineRunning);
    // Level 2's final point is at x = 200, z = 120; the marker started at y = -900.
    expectNear(pos("CheckCyl2"), {200, 0, 120});
    // Only the first stage has been paid so far.
    EXPECT_EQ(sessionCash(), 100);

    // Frozen again by hand, so the false below shows that the delayed one1 call ran, whatever
    // state next_2 left the body in.
    carObj(1).getComponent<Rigidbody>()->setIsKinematic(true);
    gameSeconds(1.05);
    EXPECT_FALSE(frozen(1)) << "\"one1\" frees its body a second later";
}

TEST_F(VehicleSwitchTest, TheFinalPointStopsTheSecondVehiclePaysAndPassesTheLevelOnce) {
    play(1);
    // Taken before any pay, so the final check measures what the whole level added to the saved
    // cash.
    const int cashBefore = playerProgress::getCash();
    reachSwitchPoint();
    run().next_2();
    run().stoppedAtLocation2();
    EXPECT_EQ(engineOf(1).brakeInput, vehicleHandOver::kStandstillBrake);
    EXPECT_EQ(engineOf(1).brakeTorque, vehicleHandOver::kStandstillBrake);
    // Two stages at 100 each: one paid by next_2, one by the final point.
    EXPECT_EQ(sessionCash(), 200);
    EXPECT_FALSE(gameController::GamePlayOver) << "the pass comes a second later";
    // Called before the pass delay has run out, the window in which a vehicle could touch the
    // volume again.
    run().stoppedAtLocation2();
    EXPECT_EQ(sessionCash(), 200) << "a second arrival pays nothing";
    // 1.05 s is just past the 1 s pass delay.
    gameSeconds(1.05);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 1);
    // The saved cash grows by exactly the reward for level 1, so the repeated arrival added
    // nothing there either.
    EXPECT_EQ(playerProgress::getCash(), cashBefore + gameController::passReward(1));
}

// Goes through the trigger rules instead of calling the run, which covers the link set in awake.
// Neither stoppedAtLocation nor next_2 has been called.
TEST_F(VehicleSwitchTest, TheFinalVolumePassesTheLevelThroughTheContactRulesEvenInTheFirstStage) {
    play(1);
    auto* rules = carObj(0).getComponent<playerTriggersCar>();
    rules->onTriggerEnter(*obj("CheckCyl2").getComponent<Collider>());
    // A single payment of 100, because the first stage's pay is given in next_2, which never ran.
    EXPECT_EQ(sessionCash(), 100);
    gameSeconds(1.05);
    EXPECT_EQ(activePanel(), 1);
}

TEST_F(VehicleSwitchTest, ALevelWithoutPlacementsIsReportedAndLeavesTheSceneAlone) {
    auto log = Log::capture();
    // The scene has three children per placement, so level 4 is the first one without any.
    play(4);
    EXPECT_TRUE(log.contains("E vehicleSwitchGame: TransformsLevelStart has no child for level 4"));
    EXPECT_TRUE(log.contains("E vehicleSwitchGame: TransformsA has no child for level 4"));
    // The car keeps its authored position, including y = 0.5, instead of moving to some other
    // level's start.
    expectNear(pos("Car0"), {0, 0.5f, 0});
    // No child index equals level - 1 = 3, so all three are switched off.
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(shown("Things" + std::to_string(k)));
    reachSwitchPoint();
    run().next_2();
    // This line can appear only now, since TransformsB is first looked up in next_2.
    EXPECT_TRUE(log.contains("E vehicleSwitchGame: TransformsB has no child for level 4"));
    EXPECT_EQ(vehicleHandOver::instance->drivenVehicle(), &carObj(1)) << "the hand-over itself still happens";
}

TEST_F(VehicleSwitchTest, TheContactRulesLoseTheRunWhenItGoes) {
    play(1);
    // Asserted first, because the check after the destruction would prove nothing if the link had
    // never been set.
    ASSERT_TRUE(missionLinks::vehicleSwitch().stoppedAtLocation2);
    // Destroys the object at once, so onDestroy has already cleared the link when the next line
    // reads it.
    GameObject::destroyImmediate(obj("SwitchRun"));
    EXPECT_FALSE(missionLinks::vehicleSwitch().stoppedAtLocation2);
    auto* rules = carObj(0).getComponent<playerTriggersCar>();
    // With the link empty, the same contact that pays in the earlier test must leave the cash at
    // 0.
    rules->onTriggerEnter(*obj("CheckCyl2").getComponent<Collider>());
    EXPECT_EQ(sessionCash(), 0);
}

}  // namespace
}  // namespace cf::playtest
