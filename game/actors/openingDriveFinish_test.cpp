/*
 * Drives a car through a scene loaded from text and checks what the check point and the finish
 * change. The fixture registers the component types, the test loads the level and opens the
 * cutscene, and carTo then puts the car into one volume after the other. Since the closing of the
 * cutscene is delayed, its effects are checked just before and just after the delay.
 */
#include "game/actors/openingDriveFinish.h"

#include <gtest/gtest.h>

#include "engine/physics/registerPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/registerActorTypes.h"
#include "game/play/playTesting.h"
#include "game/progress/gameGlobals.h"

namespace cf {
namespace {

// The opening drive's car on a road with a check point and the finish volume ahead.
const char* const kDriveObjects = R"(,
  { "name": "Road", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
  { "id": "car", "name": "OpeningCar", "position": [0, 0.9, 0], "components": [
      { "type": "BoxCollider", "size": [1.8, 0.8, 4.2] }, { "type": "Rigidbody", "mass": 1000 },
      { "type": "VehicleController", "engineRunning": true, "playerControlled": true },
      { "type": "VehicleAIDriver" }, { "type": "openingDriveFinish" } ] },
  { "name": "Check", "tag": "carChk", "position": [0, 1, 30], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 2] } ] },
  { "name": "Finish", "tag": "Finish", "position": [0, 1, 60], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 2] } ] })";

class OpeningDriveTest : public playtest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The scene text names its components by type, so the types are registered before a test
        // loads it.
        physics::registerTypes();
        vehicle::registerTypes();
        registerActorTypes();
        // This flag is static and outlives a test, so it is cleared to keep an earlier result from
        // satisfying the last checks.
        gameGlobals::startCutscene1 = false;
    }
    GameObject& car() { return obj("OpeningCar"); }
    // Moves the car's body to `z` and lets a physics step notice it.
    void carTo(float z) {
        // At y 0.9 the 0.8 high body has its underside at 0.5, clear of the road's top at 0 and
        // within the volumes' span from -1 to 3.
        car().getComponent<Rigidbody>()->movePosition({0, 0.9f, z});
        frames(3);
    }
};

TEST_F(OpeningDriveTest, PassedCheckPointsHideAndTheFinishStopsTheCarAndOpensTheObjectiveLater) {
    loadLevel(1, kDriveObjects);
    ui().OK_gameplayStart();
    ui().startingCutsceneOn();
    ASSERT_FALSE(obj("ObjectivePanel").activeSelf());
    frames(2);
    carTo(30);
    EXPECT_FALSE(obj("Check").activeSelf());
    // The car's box reaches from z 27.9 to 32.1 here, well short of the finish volume, which
    // begins at 59.
    EXPECT_TRUE(obj("Finish").activeSelf());
    EXPECT_TRUE(car().getComponent<VehicleAIDriver>()->enabled());

    carTo(60);
    auto* vc = car().getComponent<VehicleController>();
    EXPECT_TRUE(car().getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(car().getComponent<VehicleAIDriver>()->enabled());
    EXPECT_FALSE(vc->isPlayerControlled());
    EXPECT_FLOAT_EQ(vc->brakeTorque, 100000.f);
    EXPECT_TRUE(obj("Finish").activeSelf()) << "the finish stays";

    // The two waits straddle the 2.5 second delay: nothing may have happened after 2.4, and after
    // 2.55 in total the call must have landed.
    gameSeconds(2.4);
    EXPECT_FALSE(gameGlobals::startCutscene1);
    EXPECT_FALSE(obj("ObjectivePanel").activeSelf());
    gameSeconds(0.15);
    EXPECT_TRUE(gameGlobals::startCutscene1);
    EXPECT_TRUE(obj("ObjectivePanel").activeSelf());
}

}  // namespace
}  // namespace cf
