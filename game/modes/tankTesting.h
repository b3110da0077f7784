/*
 * Builds the tank run as JSON text and loads it into the fixture that the run's tests derive from.
 * segment() supplies the road pieces that tankObjects() puts inside its Road object, and openRun()
 * hands the finished text to loadLevel(). SetUp() has to come first, because it registers
 * component types that the JSON names and adds the scripted input. run() and the accessors built
 * on it follow the live tankRunController, so they can be used only once openRun() has succeeded.
 */
#pragma once
// Shared by the tank run's tests: the level spine's small gameplay scene plus a compact run
// (a road ring of three 10-unit segments, a car, a bus, an oil tanker, the three pick-ups,
// two pooled wreck pieces, the run's controls and the coin burst), and scripted input.
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTypes.h"
#include "game/missions/tankRunWrecks.h"
#include "game/missions/missionLinks.h"
#include "game/modes/particlesController.h"
#include "game/modes/registerTankTypes.h"
#include "game/modes/tankRunTank.h"
#include "game/modes/tankRunRoad.h"
#include "game/modes/tankRunController.h"
#include "game/modes/tankRunTraffic.h"
#include "game/modes/tankRunControls.h"
#include "game/play/playTesting.h"

namespace cf::tanktest {

// Writes road segment k, which starts 10 * k units along z and has its End child 10 units further
// on. Segment 1 thus runs from 10 to 20, where segment 2 starts, so the three join without a gap.
// The number also goes into the trigger's id, which keeps the ids of the segments apart.
inline std::string segment(int k) {
    const std::string n = std::to_string(k);
    // A raw string closes at a parenthesis followed by a quote, so the JSON quotes round a name
    // are split between two pieces; for k = 2 they join up as "Seg2".
    return R"({ "name": "Seg)" + n + R"(", "position": [0, 0, )" + std::to_string(10 * k) + R"(], "children": [
        { "name": "A" }, { "name": "B" }, { "name": "C" }, { "name": "End", "position": [0, 0, 10] },
        { "id": "trig)" + n + R"(", "name": "Trig)" + n + R"(", "tag": "trigger" } ] })";
}

// Returns a fragment, not a whole document: it opens with a comma and has no outer brackets, so it
// must follow at least one object in a JSON array. A "ref" names another object's "id", not its
// "name", so a changed id has to be changed in its refs too, while the tests look objects up by
// name. The id timerUI is not defined in this text and has to come from the level it is added to.
inline std::string tankObjects() {
    // Traffic has forward_b false, which turns its speed of 4 along +Z into motion towards -Z: in
    // one second the car at z 20 comes to 16, nearer the tank at the origin. The spawn point is
    // turned by 90 degrees and the missile template is not, so the two forwards can be told apart
    // in a test. The missile and the wreck pieces start inactive, and the big wrecks stand at x
    // 100, clear of the lanes.
    return R"(,
  { "id": "run", "name": "TankRun", "components": [ { "type": "tankt_main_cont",
      "c_envi": { "ref": "road", "component": "tankt_env_move" }, "c_traffic": { "ref": "traffic", "component": "tankt_traffic" },
      "c_tank": { "ref": "tank", "component": "tankt_controller" }, "c_ui": { "ref": "tankUi", "component": "tankt_ui_cont" },
      "c_particles": { "ref": "coins", "component": "particlesController" },
      "mainTank": { "ref": "tank" }, "mainTankDestruct": { "ref": "tankWreck" }, "item_medic": { "ref": "medic" },
      "camera_": { "ref": "cam" } } ] },
  { "id": "cam", "name": "Cam", "position": [0, 2, -4], "components": [ { "type": "Camera" } ] },
  { "id": "tank", "name": "Tank", "components": [ { "type": "tankt_controller",
      "bar": { "ref": "healthFill", "component": "Image" }, "spawnPoint": { "ref": "spawn" }, "missile": { "ref": "missile" } } ],
    "children": [ { "id": "spawn", "name": "Spawn", "position": [0, 0, 1], "rotation": [0, 90, 0] } ] },
  { "id": "road", "name": "Road", "components": [ { "type": "tankt_env_move", "forward_b": false, "speed": 4, "vect": [0, 0, 1] } ],
    "children": [ )" + segment(0) + ", " + segment(1) + ", " + segment(2) + R"( ] },
  { "id": "traffic", "name": "Traffic", "components": [ { "type": "tankt_traffic", "mainTank": { "ref": "tank" },
      "forward_b": false, "speed": 4, "vect": [0, 0, 1], "totalDistance": 50, "offset_": 2 } ],
    "children": [
      { "name": "Car", "tag": "traffic", "position": [0, 0, 20] },
      { "name": "Bus", "tag": "traffic", "position": [0.8, 0, 30], "components": [ { "type": "item_t", "item_type_number": 1 } ] },
      { "name": "Oil", "tag": "traffic", "position": [-0.8, 0, 40], "components": [ { "type": "item_t", "item_type_number": 2 } ] },
      { "name": "Ammo", "tag": "item", "position": [0, 0, 25], "components": [ { "type": "item_t", "item_type_number": 1 } ] },
      { "id": "medic", "name": "Medic", "tag": "item", "position": [0, 0, 35], "components": [ { "type": "item_t", "item_type_number": 2 } ] },
      { "name": "Nitro", "tag": "item", "position": [0, 0, 45], "components": [ { "type": "item_t", "item_type_number": 3 } ] },
      { "name": "Crate", "tag": "item", "position": [0, 0, 48] } ] },
  { "name": "Wrecks", "components": [ { "type": "destuctions", "typeA": { "ref": "pool" },
      "bus": { "ref": "busWreck" }, "oilTanker": { "ref": "oilWreck" } } ],
    "children": [ { "id": "pool", "name": "Pool", "children": [
        { "name": "Piece0", "active": false, "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ] },
        { "name": "Piece1", "active": false, "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ] } ] } ] },
  { "id": "busWreck", "name": "BusWreck", "position": [100, 0, 0] },
  { "id": "oilWreck", "name": "OilWreck", "position": [100, 0, 5] },
  { "id": "tankWreck", "name": "TankWreck", "active": false, "position": [100, 0, 10] },
  { "id": "missile", "name": "Missile", "tag": "Fire", "active": false, "position": [100, 5, 0], "components": [
      { "type": "Rigidbody", "useGravity": false } ] },
  { "id": "coins", "name": "Coins", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "looping": false },
      { "type": "particlesController", "coins": { "ref": "coins", "component": "ParticleSystem" },
        "rt": { "ref": "cashRect", "component": "RectTransform" }, "cam": { "ref": "cam", "component": "Camera" } } ] },
  { "id": "tankUi", "name": "TankUI", "components": [ { "type": "Canvas" }, { "type": "tankt_ui_cont",
      "healthBar": { "ref": "healthBar" }, "timeBar": { "ref": "timerUI" }, "nitroButton": { "ref": "nitroButton" },
      "fireButton": { "ref": "fireButton" }, "fireNumber": { "ref": "fireNumber", "component": "Text" },
      "distanceText": { "ref": "distance", "component": "Text" } } ],
    "children": [
      { "id": "healthBar", "name": "HealthBar", "children": [
          { "id": "healthFill", "name": "HealthFill", "components": [ { "type": "Image" } ] } ] },
      { "id": "nitroButton", "name": "NitroButton" },
      { "id": "fireButton", "name": "FireButton", "components": [ { "type": "Image" } ] },
      { "id": "fireNumber", "name": "FireNumber", "components": [ { "type": "Text" } ] },
      { "id": "distance", "name": "DistanceText", "components": [ { "type": "Text" } ] },
      { "id": "cashRect", "name": "CashRect", "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1] } ] } ] })";
}

class TankTest : public playtest::LevelTest {
protected:
    // Types are registered here, before a test loads the scene, because the JSON refers to
    // components by their registered names.
    void SetUp() override {
        LevelTest::SetUp();
        ui::registerTypes();
        motion::registerTypes();
        render::registerTypes();
        modes::registerTankTypes();
        auto& inputs = engine.addSystem(std::make_unique<InputSystem>());
        // The input system takes ownership of the source and hands it back as its base type; the
        // cast restores the type made on this same line. The pointer kept here owns nothing.
        input = &static_cast<ScriptInputSource&>(inputs.addSource(std::make_unique<ScriptInputSource>()));
    }
    // Loads the run with item `item` selected (sub-mode item + 1) and confirms the objective.
    void openRun(int item = 0) {
        // Chosen before the load, so that whatever reads the item while the scene wakes and starts
        // finds the new value.
        playerProgress::setCurrentITEM(item);
        loadLevel(1, tankObjects());
        ui().OK_gameplayStart();
        frames(1);
        // A failed ASSERT leaves this function only; a test body that called it directly would
        // still go on.
        ASSERT_TRUE(tankRunController::instance);
    }
    // Presses a virtual button for one frame (it is seen as "went down" in the next frame).
    void tap(const std::string& button) {
        input->holdButton(button, 1.f / 60.f);
        frames(2);
    }

    // Looked up anew on each call, so after a second openRun() it gives the new run and not a
    // stale one. None of these accessors checks for null.
    tankRunController& run() { return *tankRunController::instance; }
    tankRunTank& tank() { return *run().c_tank; }
    tankRunRoad& road() { return *run().c_envi; }
    tankRunTraffic& traffic() { return *run().c_traffic; }
    tankRunControls& controls() { return *run().c_ui; }
    // Works for pick-ups and wreck pieces as well, since it goes by the object's name alone.
    Transform& vehicle(const std::string& name) { return obj(name).transform(); }
    float fov() { return obj("Cam").getComponent<Camera>()->fieldOfView; }
    // The cash of this session, not the stored balance; it is a float so that tests can compare it
    // with float literals.
    float cash() { return static_cast<float>(cashHandler::instance->thisSessionCash); }

    ScriptInputSource* input = nullptr;
};

}  // namespace cf::tanktest
