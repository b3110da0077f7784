/*
 * Runs the level script inside a whole mission scene and reads the results off the markers,
 * walkers, vehicles and control sets. Each test writes its legs as JSON text with leg() and
 * scriptFields(), loads them through startMission(), and then feeds in arrivals with report(). The
 * script advances on those reports, except where a test uses game time to pass a cutscene, the
 * handover delay or a stay at the marker.
 */
#include <gmock/gmock.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/missions/missionsTesting.h"
#include "game/missions/playerTriggersCar.h"

namespace cf::missiontest {
namespace {

using FireEngineLevelScriptTest = MissionTest;

std::string leg(const std::string& fields) { return "{ " + fields + " }"; }
// Joins the legs with commas in play order; starts is pasted in as it is, so several placements
// must bring their own commas.
std::string scriptFields(const std::vector<std::string>& legs, const std::string& starts = "") {
    std::string list;
    for (size_t i = 0; i < legs.size(); ++i) list += (i ? ", " : "") + legs[i];
    return R"("startPositions": [ )" + starts + R"( ], "transitions": [ )" + list + " ]";
}
// p1 has two sub-points, so a leg built from this takes three reports. kWalkToDoor1 uses p0, which
// has none, and is accepted on the first.
const std::string kDriveToP1 = R"("plyState": "car", "playerIndex": 0, "tType": "trigger", "trigger_go": { "ref": "p1" })";
const std::string kWalkToDoor1 = R"("plyState": "player", "playerIndex": 0, "tType": "trigger", "trigger_go": { "ref": "p0" },
    "ogetCarTrigger": true, "oCarTriggerNumber": 1)";

// Marker positions are compared with a tolerance, as they come out of float transform arithmetic.
bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-3f; }

// Follows one leg from its marker at z = 0 through the sub-points at 20 and 40 to the handover.
// The second report leaves currentLeg() at 0, because reaching the last sub-point only moves the
// marker there; another report has to accept it.
TEST_F(FireEngineLevelScriptTest, ALegWithSubPointsTakesOneReportPerPlaceThenHandsOverToTheFire) {
    startMission(1, levelChild(0, scriptFields({leg(kDriveToP1)})));
    EXPECT_TRUE(driven(0));
    EXPECT_TRUE(active("TriggerVehicle"));
    EXPECT_FALSE(active("TriggerPlayer"));
    EXPECT_TRUE(near(pos("TriggerVehicle"), {40, 0, 0}));
    report();
    EXPECT_TRUE(near(pos("TriggerVehicle"), {40, 0, 20}));
    EXPECT_EQ(script().subPoint(), 1);
    report();
    EXPECT_TRUE(near(pos("TriggerVehicle"), {40, 0, 40}));
    EXPECT_EQ(script().currentLeg(), 0);
    report();  // accepted
    EXPECT_FALSE(active("TriggerVehicle"));
    EXPECT_FALSE(active("TriggerPlayer"));
    EXPECT_TRUE(putAway(0));
    EXPECT_TRUE(car(0).activeSelf()) << "a car leg leaves the car where it stopped";
    EXPECT_TRUE(script().completed());
    // The leg is over but the scene has not changed yet: completionRoutine() waits 0.1 s first.
    // The 0.12 s below is just enough to pass that wait.
    EXPECT_FALSE(active("FireScene"));
    EXPECT_TRUE(active("Cam1"));
    gameSeconds(0.12);
    EXPECT_TRUE(active("FireScene"));
    EXPECT_FALSE(active("Cam1"));
    EXPECT_TRUE(putAway(0));
    EXPECT_FALSE(active("Driving")) << "the fire phase takes the driving controls away";

    report();  // after the last leg: ignored
    EXPECT_TRUE(script().completed());
    EXPECT_FALSE(active("TriggerVehicle"));
}

TEST_F(FireEngineLevelScriptTest, TheOnFootMarkerGoesToTheDoorPointWhenThereIsOne) {
    struct Case {
        std::string fields;
        bool shown;
        glm::vec3 at;
    };
    // The last two cases have no trigger_go to fall back on. Vehicle 0 lacks a door point and
    // number 5 is out of range, so in both the marker stays hidden.
    const std::vector<Case> cases = {
        {kWalkToDoor1, true, {10 - 1.5f, 0.5f, 30.5f}},  // car 1's door point
        {R"("plyState": "player", "playerIndex": 0, "trigger_go": { "ref": "p0" }, "ogetCarTrigger": true, "oCarTriggerNumber": 0)",
         true, {20, 0, 0}},  // car 0 has no door point: trigger_go
        {R"("plyState": "car", "playerIndex": 0, "trigger_go": { "ref": "p0" }, "ogetCarTrigger": true, "oCarTriggerNumber": 1)",
         true, {10 - 1.5f, 0.5f, 30.5f}},  // the on-foot marker whoever acts
        {R"("plyState": "player", "playerIndex": 0, "ogetCarTrigger": true, "oCarTriggerNumber": 0)", false, {}},
        {R"("plyState": "player", "playerIndex": 0, "ogetCarTrigger": true, "oCarTriggerNumber": 5)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        startMission(1, levelChild(0, scriptFields({leg(c.fields)})));
        EXPECT_EQ(active("TriggerPlayer"), c.shown);
        EXPECT_FALSE(active("TriggerVehicle"));
        if (c.shown) {
            EXPECT_TRUE(near(pos("TriggerPlayer"), c.at));
        }
        EXPECT_NEAR(obj("TriggerPlayer").transform().eulerAngles().y, 30.f, 1e-3f) << "markers are never turned";
    }
}

// The heading is set once, when the first leg begins, and must then survive a car leg and a
// walking leg that sets no camera. The 60 frames after each report give a follow camera time to
// drift if something were still turning it.
TEST_F(FireEngineLevelScriptTest, AWalkingLegTurnsTheOnFootCameraTheWayItGoesWhenItSaysSo) {
    const std::string walkTurning = kWalkToDoor1 + R"(, "setCamera": true, "cameraYaw": 250)";
    startMission(1, levelChild(0, scriptFields({leg(walkTurning), leg(kDriveToP1), leg(kWalkToDoor1)})));
    EXPECT_NEAR(obj("HumanCamera").transform().eulerAngles().y, 250.f, 1e-3f);
    report();  // on to the drive
    frames(60);
    EXPECT_NEAR(obj("HumanCamera").transform().eulerAngles().y, 250.f, 1e-3f) << "driving does not turn it";
    report();  // the third leg walks without a way of its own: the camera keeps its heading
    frames(60);
    EXPECT_NEAR(obj("HumanCamera").transform().eulerAngles().y, 250.f, 1e-3f);
}

TEST_F(FireEngineLevelScriptTest, AWalkingLegWithoutAWayLeavesTheOnFootCameraAsItIs) {
    startMission(1, levelChild(0, scriptFields({leg(kWalkToDoor1)})));
    frames(60);
    // The identity rotation is compared exactly: without setCamera nothing may touch the heading,
    // not even by a rounding error.
    EXPECT_EQ(obj("HumanCamera").transform().rotation(), glm::quat(1, 0, 0, 0));
}

// Unlike a car, which stays where it stopped, the walker is deactivated on acceptance, and the
// same report already starts the drive.
TEST_F(FireEngineLevelScriptTest, AWalkingLegHidesTheWalkerWhenAccepted) {
    startMission(1, levelChild(0, scriptFields({leg(kWalkToDoor1), leg(kDriveToP1)})));
    EXPECT_TRUE(legs(0).enabled());
    EXPECT_TRUE(putAway(0));
    EXPECT_TRUE(putAway(1));
    EXPECT_TRUE(active("OnFoot"));
    report();  // no sub-points under p0: accepted at once
    EXPECT_FALSE(walker(0).activeSelf());
    EXPECT_EQ(script().currentLeg(), 1);
    EXPECT_TRUE(driven(0));
    EXPECT_TRUE(active("Driving"));
    EXPECT_TRUE(near(pos("TriggerVehicle"), {40, 0, 0}));
}

// All three walkers are checked, not just the one that would have walked before, since the flag
// hides every walker.
TEST_F(FireEngineLevelScriptTest, ACarLegMayHideEveryWalkerAfterTheCarIsTaken) {
    const std::string fields = kDriveToP1 + R"(, "disablePreviousPlayer": true)";
    startMission(1, levelChild(0, scriptFields({leg(fields)})));
    EXPECT_TRUE(driven(0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(walker(i).activeSelf()) << i;
        EXPECT_FALSE(legs(i).enabled()) << i;
    }
}

TEST_F(FireEngineLevelScriptTest, ANoneLegShowsNoMarkerAndNothingAdvancesIt) {
    startMission(1, levelChild(0, scriptFields({leg(R"("plyState": "player", "playerIndex": 2, "tType": "none", "trigger_go": { "ref": "p1" })"),
                                          leg(kDriveToP1)})));
    EXPECT_TRUE(legs(2).enabled());
    EXPECT_FALSE(active("TriggerPlayer"));
    EXPECT_FALSE(active("TriggerVehicle"));
    // Four reports are one more than p1's two sub-points would need to end a trigger leg, so a leg
    // that wrongly counted them would show up here.
    for (int i = 0; i < 4; ++i) report();
    EXPECT_EQ(script().currentLeg(), 0);
    EXPECT_EQ(script().subPoint(), 0);
    EXPECT_TRUE(walker(2).activeSelf());
}

// Both placements use index 1, once for a vehicle and once for a walker, which shows that state
// decides the list it refers to. The car is moved while inactive and stays inactive until the
// second leg drives it.
TEST_F(FireEngineLevelScriptTest, StartPlacementsPlaceWithoutWakingAnInactiveCar) {
    const std::string starts = R"({ "index": 1, "state": "car", "pos": { "ref": "start1" }, "activeInStart": false },
        { "index": 1, "state": "player", "pos": { "ref": "start0" } })";
    startMission(1, levelChild(0, scriptFields({leg(kWalkToDoor1), leg(R"("plyState": "car", "playerIndex": 1, "trigger_go": { "ref": "p0" })")}, starts)));
    EXPECT_FALSE(car(1).activeSelf());
    EXPECT_TRUE(near(car(1).transform().position(), {-5, 2, 8}));
    EXPECT_TRUE(near(walker(1).transform().position(), {5, 1.5f, 5}));
    EXPECT_TRUE(walker(1).activeSelf());
    // The door point moved with the car, and the marker went there.
    EXPECT_TRUE(near(pos("TriggerPlayer"), obj("doorPS").transform().position()));
    report();
    EXPECT_TRUE(car(1).activeSelf()) << "the leg that drives it wakes it";
    EXPECT_TRUE(driven(1));
}

// Between acceptance and the end of the cutscene the script is held: index still names the first
// leg, and both control sets are hidden. The stray report checks the inCutscene guard, without
// which it would accept the same leg again.
TEST_F(FireEngineLevelScriptTest, ACutsceneBetweenLegsHoldsTheScriptUntilItEnds) {
    const std::string first = kWalkToDoor1 + R"(, "cutscenePlay": true)";
    startMission(1, levelChild(0, scriptFields({leg(first), leg(kDriveToP1)})), cutsceneList(1, 1));
    report();
    EXPECT_FALSE(active("OnFoot"));
    EXPECT_FALSE(active("Driving"));
    EXPECT_EQ(script().currentLeg(), 0) << "the leg ends only when its cutscene does";
    frames(2);
    EXPECT_TRUE(active("Cut1_0"));
    report();  // nobody drives during a cutscene: a stray report changes nothing
    EXPECT_EQ(script().currentLeg(), 0);
    EXPECT_FALSE(active("TriggerPlayer"));
    // Long enough for the cutscene to finish, so its callback has run nextFunc() and the drive has
    // been set up.
    gameSeconds(5.1);
    EXPECT_EQ(script().currentLeg(), 1);
    EXPECT_TRUE(driven(0));
    EXPECT_TRUE(active("Driving"));
    EXPECT_TRUE(active("TriggerVehicle"));
}

TEST_F(FireEngineLevelScriptTest, ACutsceneAskedForWhenNoneIsLeftGoesStraightOn) {
    const std::string first = kWalkToDoor1 + R"(, "cutscenePlay": true)";
    // No cutscene list is passed here, so cutsceneAvailable() is false and the second leg begins
    // within the same report.
    startMission(1, levelChild(0, scriptFields({leg(first), leg(R"("plyState": "player", "playerIndex": 1, "trigger_go": { "ref": "p0" })")})));
    report();
    EXPECT_EQ(script().currentLeg(), 1);
    EXPECT_TRUE(active("OnFoot")) << "the control sets are not hidden";
    EXPECT_TRUE(legs(1).enabled());
}

TEST_F(FireEngineLevelScriptTest, AScriptWithoutLegsSaysSoAndHandsOverAtOnce) {
    auto log = Log::capture();
    startMission(1, levelChild(0, R"("transitions": [])"));
    EXPECT_TRUE(log.contains("E levelTransFlyTaxi on 'Level1': no transitions"));
    gameSeconds(0.12);
    EXPECT_TRUE(active("FireScene"));
    // With no legs, index 0 already equals the size of the list, so completed() holds and the
    // report must return before it reads a leg.
    report();
}

// The only test in which the leg is ended by playerTriggersCar and real contact instead of
// report(). The walker needs solid ground: the box is 1 high and centred at y = -0.5, so its top
// lies at y = 0.
TEST_F(FireEngineLevelScriptTest, AWalkerWaitingAtTheDoorLongEnoughEndsTheOnFootLeg) {
    startMission(1, levelChild(0, scriptFields({leg(kWalkToDoor1), leg(kDriveToP1)})));
    GameObject& ground = GameObject::create("Ground");
    ground.addComponent<BoxCollider>()->setSize({200, 1, 200});
    ground.transform().setPosition({0, -0.5f, 0});
    walker(0).addComponent<CharacterController>();
    walker(0).addComponent<playerTriggersCar>();
    walker(0).transform().setPosition(pos("TriggerPlayer") + glm::vec3(0, 0.5f, 0));
    // The stay needed lies between the two checks: 2.4 s is too short, and 2.4 + 0.5 = 2.9 s is
    // enough.
    gameSeconds(2.4);
    EXPECT_EQ(script().currentLeg(), 0);
    gameSeconds(0.5);
    EXPECT_EQ(script().currentLeg(), 1) << "the contact rules reported the stay";
    EXPECT_FALSE(walker(0).activeSelf());
    EXPECT_TRUE(driven(0));
}

}  // namespace
}  // namespace cf::missiontest
