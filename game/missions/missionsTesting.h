/*
 * Builds mission scenes out of JSON text and wraps them in a test fixture. The free functions
 * return fragments that nest: levelChild and cutsceneList make children, and missionObjects places
 * them, with the two cars, in the block appended to the base scene. MissionTest registers the
 * component types, loads such a scene and gives short accessors to the running mission, its
 * walkers and its cars. A test builds its fragments, calls startMission and then uses the
 * accessors, which dereference the live scene without a null check.
 */
#pragma once
// Shared by the fire-engine mission tests: the level spine's gameplay scene plus a small mission
// cast (three walkers, two cars, the camera rigs, both markers, the hand-over, cutscenes and the
// fire phase) with the level scripts given by each test.
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/avatarWalker.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/registerActorTypes.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/fireEngineLevelScript.h"
#include "game/missions/missionLinks.h"
#include "game/missions/registerStagingTypes.h"
#include "game/missions/registerFireEngineMissionTypes.h"
#include "game/missions/fireEngineMission.h"
#include "game/modes/firePhase.h"
#include "game/modes/registerFireTypes.h"
#include "game/play/playTesting.h"

namespace cf::missiontest {

// One level child of the mission controller: "{ ...levelTransFlyTaxi fields... }" or "" for a
// child without a script.
inline std::string levelChild(int k, const std::string& scriptFields) {
    // `scriptFields` follows a comma already written here, so it must not begin with one. An empty
    // string leaves the component list empty, which makes a child without a script.
    std::string comps = scriptFields.empty() ? "" : R"({ "type": "levelTransFlyTaxi", )" + scriptFields + " }";
    // `k` counts from 0 and the name from 1: levelChild(0, ...) makes "Level1".
    return R"({ "name": "Level)" + std::to_string(k + 1) + R"(", "components": [ )" + comps + " ] }";
}

// One car as a scene object. It starts kinematic, which is what frozen() tests, and stands 10
// units along x per index: car 0 at x = 0 and car 1 at x = 10. With a door it also gets a seat and
// a door point as children.
inline std::string car(int i, bool withDoor) {
    const std::string n = std::to_string(i);
    std::string door = withDoor ? R"(, "children": [ { "name": "Seat" }, { "name": "doorPS", "position": [-1.5, 0, 0.5] } ])" : "";
    return R"({ "id": "car)" + n + R"(", "name": "Car)" + n + R"(", "position": [)" + std::to_string(10 * i) +
           R"(, 0.5, 30], "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider", "size": [2, 1, 4] },
             { "type": "VehicleController" } ])" + door + " }";
}

// The mission objects, appended to the level spine's scene. `levels` is a comma-separated list
// of level children; `cutscenes` the children of the cutscene player's level lists.
inline std::string missionObjects(const std::string& levels, const std::string& cutscenes = "") {
    // The text opens with a comma because it continues the base scene's object list. The "ref"
    // values name the "id" of another object in the same text, so an id can't be renamed alone.
    // Car 0 is built without a door and car 1 with one, so tests can cover both. P1 has two
    // children and P0 none, which gives a test a target with sub-points and one without.
    return R"(,
  { "id": "flow", "name": "TaxiFlow", "components": [ { "type": "taxi_game_flow",
      "human_camera": { "ref": "humanCam" }, "triggerPlayer": { "ref": "trigP" }, "triggerVehicle": { "ref": "trigV" },
      "cams_": [ { "ref": "cam0" }, { "ref": "cam1" } ], "players_": { "ref": "players" }, "vehicles_": { "ref": "vehicles" } } ],
    "children": [ )" + levels + R"( ] },
  { "id": "players", "name": "Players", "children": [
      { "id": "w0", "name": "Walker0", "position": [0, 0, 0], "components": [ { "type": "Character_Controller", "useMainCamera": false } ] },
      { "id": "w1", "name": "Walker1", "position": [3, 0, 0], "components": [ { "type": "Character_Controller", "useMainCamera": false } ] },
      { "id": "w2", "name": "Walker2", "position": [6, 0, 0], "components": [ { "type": "Character_Controller", "useMainCamera": false } ] } ] },
  { "id": "vehicles", "name": "Vehicles", "children": [ )" + car(0, false) + ", " + car(1, true) + R"( ] },
  { "id": "humanCam", "name": "HumanCamera", "components": [ { "type": "smoothFollowPosition" } ] },
  { "id": "cam0", "name": "Cam0" }, { "id": "cam1", "name": "Cam1", "active": false },
  { "id": "trigP", "name": "TriggerPlayer", "tag": "trigger", "active": false, "rotation": [0, 30, 0],
    "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3] } ] },
  { "id": "trigV", "name": "TriggerVehicle", "tag": "trigger", "active": false,
    "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6] } ] },
  { "name": "Kit", "components": [ { "type": "controller_kit_car", "carCam1": { "ref": "carCam1" }, "vehicleCamera": { "ref": "vehCam" } } ] },
  { "id": "carCam1", "name": "CarCam1", "active": false }, { "id": "vehCam", "name": "VehicleCam", "active": false },
  { "id": "points", "name": "Points", "children": [
      { "id": "p0", "name": "P0", "position": [20, 0, 0] },
      { "id": "p1", "name": "P1", "position": [40, 0, 0], "children": [
          { "name": "Sub0", "position": [0, 0, 20] }, { "name": "Sub1", "position": [0, 0, 40] } ] },
      { "id": "start0", "name": "Start0", "position": [5, 0.5, 5], "rotation": [20, 90, 10] },
      { "id": "start1", "name": "Start1", "position": [-5, 0, 8], "rotation": [0, 180, 0] } ] },
  { "name": "Cutscenes", "components": [ { "type": "cutsceneController", "cam": { "ref": "cutCam" }, "levelsObjects": { "ref": "cutLists" } } ] },
  { "id": "cutCam", "name": "CutsceneCam" },
  { "id": "cutLists", "name": "CutsceneLists", "children": [ )" + cutscenes + R"( ] },
  { "name": "FireGame", "components": [ { "type": "fireExtGame", "fireCObject": { "ref": "fireScene" },
      "arrayLevels": [ {}, {}, {} ] } ] },
  { "id": "fireScene", "name": "FireScene", "active": false })";
}

// A level's cutscene list with `n` cutscenes (each with its camera point).
inline std::string cutsceneList(int level, int n) {
    // `level` goes into the names alone; a list's place among the cutscene children depends on the
    // order in which the caller joins the lists. cutsceneList(1, 2) gives "CutLevel1" holding
    // "Cut1_0" and "Cut1_1", both inactive.
    std::string items;
    for (int i = 0; i < n; ++i) {
        // The separator goes before each item but the first, so the JSON array has no trailing
        // comma; n = 0 gives an empty list.
        if (i) items += ", ";
        items += R"({ "name": "Cut)" + std::to_string(level) + "_" + std::to_string(i) +
                 R"(", "active": false, "children": [ { "name": "CamPoint", "position": [0, 10, 0] } ] })";
    }
    return R"({ "name": "CutLevel)" + std::to_string(level) + R"(", "children": [ )" + items + " ] }";
}

// The member car(int) hides the free function car(int, bool) inside this fixture and the tests
// derived from it, so the JSON helper has to be called there with its namespace.
class MissionTest : public playtest::LevelTest {
protected:
    void SetUp() override {
        // The base set-up runs first. The types used by name in missionObjects are registered
        // here, before a test loads a scene that mentions them.
        LevelTest::SetUp();
        physics::registerTypes();
        vehicle::registerTypes();
        registerActorTypes();
        missions::registerStagingTypes();
        missions::registerFireEngineMissionTypes();
        modes::registerFireTypes();
    }

    // Loads without confirming the objective, for tests that need to look at the mission before
    // gameplay starts.
    void loadMission(int level, const std::string& levels, const std::string& cutscenes = "") {
        loadLevel(level, missionObjects(levels, cutscenes));
    }
    // Loads and confirms the objective: the level plays at time scale 1.
    void startMission(int level, const std::string& levels, const std::string& cutscenes = "") {
        loadMission(level, levels, cutscenes);
        ui().OK_gameplayStart();
        // Two frames give the mission time to react to the start before the test looks at it.
        frames(2);
    }

    fireEngineMission& flow() { return *fireEngineMission::instance; }
    // Needs a loaded mission with a current level script; a level child made from an empty string
    // has none to return.
    fireEngineLevelScript& script() { return *flow().currentScript(); }
    GameObject& walker(int i) { return obj("Walker" + std::to_string(i)); }
    GameObject& car(int i) { return obj("Car" + std::to_string(i)); }
    avatarWalker& legs(int i) { return *walker(i).getComponent<avatarWalker>(); }
    VehicleController& engineOf(int i) { return *car(i).getComponent<VehicleController>(); }
    bool frozen(int i) { return car(i).getComponent<Rigidbody>()->isKinematic(); }
    // Driven: engine on, player control, free body.
    bool driven(int i) { return engineOf(i).engineRunning && engineOf(i).playerControlled && !frozen(i); }
    // Not the opposite of driven(): a car with its engine on but its body still frozen is neither,
    // so a half-finished hand-over fails both checks.
    bool putAway(int i) { return !engineOf(i).engineRunning && !engineOf(i).playerControlled && frozen(i); }
    bool active(const std::string& name) { return obj(name).activeSelf(); }
    glm::vec3 pos(const std::string& name) { return obj(name).transform().position(); }
    // Reports a trigger directly with a null object, which skips the timed stay that
    // playerTriggersCar requires before it reports.
    void report() { flow().triggered(Ref<GameObject>()); }
};

}  // namespace cf::missiontest
