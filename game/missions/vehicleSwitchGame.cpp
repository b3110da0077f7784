/*
 * Runs a two-stage level as a chain of steps that share level and finished_. awake publishes a
 * callback for the final point, and start reads the level number that every later placement lookup
 * depends on. stoppedAtLocation halts the first stage and schedules afterFewSeconds; next_2 opens
 * the second stage and schedules one1; stoppedAtLocation2 ends the run. Missing vehicles or
 * placements are logged by the lookup helpers and come back as null, so a step skips that part and
 * carries on with the rest.
 */
#include "game/missions/vehicleSwitchGame.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/actors/vehicleHandOver.h"
#include "game/missions/missionLinks.h"
#include "game/play/cashHandler.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameController.h"
#include "game/play/gameUIController.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {

// Copies position and rotation only; the scale of the moved object stays as it was.
void placeAt(Transform& what, const Transform& where) {
    what.setPosition(where.position());
    what.setRotation(where.rotation());
}

// Without a cash handler in the scene the pay is dropped silently and the run goes on.
void addSessionCash(int cash) {
    if (cashHandler::instance) cashHandler::instance->addCash(cash);
}

}  // namespace

void vehicleSwitchGame::awake() {
    instance = this;
    // The vehicle contact rules reach the final point through this link while the run exists.
    missionLinks::vehicleSwitch().stoppedAtLocation2 = [self = Ref<vehicleSwitchGame>(this)] {
        // The captured Ref is tested on each call because the link lives outside this object and
        // could be called when the run is no longer there.
        if (self) self->stoppedAtLocation2();
    };
}

// Clears the link only while this object is still the registered instance. If another run's awake
// has already taken over, the link belongs to that one and must survive this destruction.
void vehicleSwitchGame::onDestroy() {
    if (instance.get() != this) return;
    missionLinks::vehicleSwitch().stoppedAtLocation2 = nullptr;
}

// The level has to be read first: levelChild works from it, and its initial 0 matches no child.
void vehicleSwitchGame::start() {
    level = playerProgress::getCurrentLevel(1);
    GameObject* first = vehicle(0);
    // If either the start point or the first vehicle is missing, the vehicle stays where the scene
    // put it.
    if (Transform* startAt = levelChild(TransformsLevelStart, "TransformsLevelStart"); startAt && first)
        placeAt(first->transform(), *startAt);
    if (TransformsLevelThings) {
        Transform& things = *TransformsLevelThings;
        // Exactly one child stays active when the level is in range: level 2 turns on child 1 and
        // turns the others off. A level beyond the last child turns them all off, and unlike
        // levelChild this logs nothing.
        for (int k = 0; k < things.childCount(); ++k) things.getChild(k)->gameObject().setActive(k == level - 1);
    }
    // Moves the first stage's marker to this level's switch point; next_2 does the same for
    // checkCyl2 and the final point.
    if (Transform* switchPoint = levelChild(TransformsA, "TransformsA"); switchPoint && checkCyl1)
        checkCyl1->setPosition(switchPoint->position());
}

// Ends the first stage. The clock and fuel are held here and stay held until next_2, however long
// the hand-over lasts, while the first vehicle remains visible until afterFewSeconds runs.
void vehicleSwitchGame::stoppedAtLocation() {
    if (checkCyl1) checkCyl1->gameObject().setActive(false);
    if (gameUIController::instance) gameUIController::instance->hideControls();
    if (timeController::instance) timeController::instance->start = false;
    if (cutscene_go) cutscene_go->setActive(true);
    invoke("afterFewSeconds", kHandOverDelay);
    if (fuelHandling::instance) fuelHandling::instance->pause = true;
}

// Runs kHandOverDelay seconds after stoppedAtLocation. The refill happens while fuel is still
// paused, so the second stage starts with a full gauge.
void vehicleSwitchGame::afterFewSeconds() {
    if (vehicleHandOver::instance) vehicleHandOver::instance->EnableDisable_camera(false);
    if (GameObject* first = vehicle(0)) first->setActive(false);
    if (fuelHandling::instance) fuelHandling::instance->refill();
}

// Undoes the holds set by stoppedAtLocation, then sets up the second vehicle and the final point.
// The first stage is paid here, not on arrival at the switch point.
void vehicleSwitchGame::next_2() {
    if (timeController::instance) timeController::instance->start = true;
    if (fuelHandling::instance) fuelHandling::instance->pause = false;
    if (vehicleHandOver::instance) vehicleHandOver::instance->EnableDisable_camera(true);
    if (gameUIController::instance) gameUIController::instance->showControls();
    // The hand-over is over: its cutscene would otherwise stay in front of the second stage.
    if (cutscene_go) cutscene_go->setActive(false);

    // afterFewSeconds normally did this already; repeating it keeps the first vehicle out of the
    // second stage even if next_2 comes earlier.
    if (GameObject* first = vehicle(0)) first->setActive(false);
    GameObject* second = vehicle(1);
    if (Transform* switchPoint = levelChild(TransformsA, "TransformsA"); switchPoint && second) {
        // It waits facing back the way the first vehicle came.
        const glm::vec3 angles = switchPoint->eulerAngles();
        // The lift is added to the switch point's height, so a point at y = 0 puts the vehicle at
        // y = 1.3. Turning the yaw by 180 makes a heading of 110 become -70, which is the opposite
        // direction.
        second->transform().setPosition(switchPoint->position() + glm::vec3(0.f, kSecondVehicleLift, 0.f));
        second->transform().setEulerAngles({angles.x, angles.y - 180.f, angles.z});
    }
    // one1 is requested by name, so the string has to stay in step with the one registered in
    // reflect, as does "afterFewSeconds" above.
    invoke("one1", kSecondVehicleSettle);
    // Comes after the placement, so the player is handed a vehicle that already stands at the
    // switch point.
    if (second && vehicleHandOver::instance) vehicleHandOver::instance->changeVehicle(second);

    if (Transform* finalPoint = levelChild(TransformsB, "TransformsB"); finalPoint && checkCyl2)
        checkCyl2->setPosition(finalPoint->position());
    addSessionCash(kStagePay);
}

// Hands the second vehicle's body over to physics once the settle time has passed. A vehicle
// without a Rigidbody is left alone.
void vehicleSwitchGame::one1() {
    if (GameObject* second = vehicle(1))
        if (auto* body = second->getComponent<Rigidbody>()) body->setIsKinematic(false);
}

// Does not check that the second stage has begun: reaching the final point during the first stage
// also pays and passes the level.
void vehicleSwitchGame::stoppedAtLocation2() {
    // The final point pays once: a vehicle that bounces back into the volume must not be paid
    // again while the pass is on its way.
    if (finished_) return;
    // Set before the calls below, so an arrival reported while they run is ignored as well.
    finished_ = true;
    if (GameObject* second = vehicle(1); second && vehicleHandOver::instance)
        vehicleHandOver::instance->stopThisCar(second);
    addSessionCash(kStagePay);
    if (gameController::instance) gameController::instance->LevelPassed(kPassDelay);
}

// An index outside the list and an empty reference inside it are treated alike: one error line and
// null. Callers must test the result.
GameObject* vehicleSwitchGame::vehicle(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= vehicles_.size() || !vehicles_[static_cast<std::size_t>(i)]) {
        Log::error("vehicleSwitchGame: no vehicle " + std::to_string(i) + " in vehicles_");
        return nullptr;
    }
    return vehicles_[static_cast<std::size_t>(i)].get();
}

Transform* vehicleSwitchGame::levelChild(const Ref<Transform>& parent, const char* what) const {
    // Levels count from 1 and children from 0, so with three children levels 1 to 3 map to
    // children 0 to 2, and level 4 is an error.
    if (!parent || level < 1 || level > parent->childCount()) {
        Log::error(std::string("vehicleSwitchGame: ") + what + " has no child for level " + std::to_string(level));
        return nullptr;
    }
    return parent->getChild(level - 1);
}

void vehicleSwitchGame::snapshot(json::Value& out) const {
    out.set("level", level);
    out.set("finished", finished_);
}

// The field names are the keys scene data uses, and the method names are the strings given to
// invoke; renaming one here means changing those too.
void vehicleSwitchGame::reflect(Reflector<vehicleSwitchGame>& r) {
    r.field("vehicles_", &vehicleSwitchGame::vehicles_)
        .field("cutscene_go", &vehicleSwitchGame::cutscene_go)
        .field("TransformsLevelStart", &vehicleSwitchGame::TransformsLevelStart)
        .field("TransformsA", &vehicleSwitchGame::TransformsA)
        .field("TransformsB", &vehicleSwitchGame::TransformsB)
        .field("TransformsLevelThings", &vehicleSwitchGame::TransformsLevelThings)
        .field("checkCyl1", &vehicleSwitchGame::checkCyl1)
        .field("checkCyl2", &vehicleSwitchGame::checkCyl2)
        .method("stoppedAtLocation", &vehicleSwitchGame::stoppedAtLocation)
        .method("afterFewSeconds", &vehicleSwitchGame::afterFewSeconds)
        .method("next_2", &vehicleSwitchGame::next_2)
        .method("one1", &vehicleSwitchGame::one1)
        .method("stoppedAtLocation2", &vehicleSwitchGame::stoppedAtLocation2);
}

}  // namespace cf
