/*
 * Runs a level's flow: awake picks the level's script from the children and decides when the
 * objective may start, and later trigger reports are passed on to that script. The other methods
 * switch between walkers and vehicles, which are children of players_ and vehicles_ and are
 * addressed by index. Switching keeps the control panels, the cameras and the vehicle controller
 * in step. Camera 0 goes with walking and camera 1 with driving. Panels and vehicle controller are
 * looked up at each use and skipped while they don't exist.
 */
#include "game/missions/taxi_game_flow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "game/actors/Character_Controller.h"
#include "game/actors/controller_kit_car.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/levelTransFlyTaxi.h"
#include "game/play/gameUIController.h"
#include "game/progress/playerPrefz.h"

namespace cf {

namespace {

// Control set 0 is the on-foot set, 1 the driving set; skipped while no panel controller exists.
void controls(int index, bool on) {
    if (gameUIController::instance) gameUIController::instance->controls_UI_active(index, on);
}

// Null while no vehicle controller exists, so callers test it before each use.
controller_kit_car* handOver() { return controller_kit_car::instance.get(); }

void stopWalker(GameObject& w) {
    if (auto* c = w.getComponent<Character_Controller>()) c->stopPlayer();
}

// The marker's heading only: a tilted marker must not tip a walker or a car over.
glm::quat headingOf(const Transform& pos) { return math::fromEuler({0.f, pos.eulerAngles().y, 0.f}); }

}  // namespace

void taxi_game_flow::awake() {
    instance = this;
    const int level = playerPrefz::getCurrentLevel(1);
    Transform& self = transform();
    // Levels count from 1 and children from 0, so level 3 uses the child at index 2.
    const int child = level - 1;
    levelTransFlyTaxi* script = nullptr;
    // The range check covers a level of 0, which gives -1, and a level beyond the last child. A
    // child without the script component ends on the same "not found" path.
    if (child >= 0 && child < self.childCount())
        script = self.getChild(child)->gameObject().getComponent<levelTransFlyTaxi>();
    currentLevScr = script;
    if (!script) {
        Log::info("level not found !");
        return;
    }
    // With an opening cutscene the objective waits for the cutscene's callback; without one it is
    // open at once.
    if (script->cutsceneInStart) startCoroutine(cutsceneBeforeObjective());
    else objective_play = true;
    // Only the current level's script ever starts: the others are switched off before their
    // first frame.
    for (int k = 0; k < self.childCount(); ++k) self.getChild(k)->gameObject().setActive(k == child);
}

Routine taxi_game_flow::cutsceneBeforeObjective() {
    // The cutscene controller may not exist yet when awake runs, so the routine waits for it
    // instead of giving up.
    co_await waitUntil([] { return static_cast<bool>(cutsceneController::instance); });
    cutsceneController* player = cutsceneController::instance.get();
    if (!player || !player->cutsceneAvailable()) co_return;
    // The callback can run after this object is gone, so it holds a Ref and checks it rather than
    // using a bare this.
    player->playCutscene([self = Ref<taxi_game_flow>(this)] {
        if (self) self->objective_play = true;
    });
}

void taxi_game_flow::triggered(Ref<GameObject> oth) {
    // Without a script for this level the report has nowhere to go.
    if (currentLevScr) currentLevScr->triggered(oth);
}

levelTransFlyTaxi* taxi_game_flow::currentScript() const { return currentLevScr.get(); }

// A missing parent counts as having no children. walker() and vehicle() rely on this: their range
// check fails before the parent is dereferenced.
int taxi_game_flow::walkerCount() const { return players_ ? players_->childCount() : 0; }
int taxi_game_flow::vehicleCount() const { return vehicles_ ? vehicles_->childCount() : 0; }

GameObject* taxi_game_flow::walker(int i) const {
    if (i < 0 || i >= walkerCount()) return nullptr;
    return &players_->getChild(i)->gameObject();
}

GameObject* taxi_game_flow::vehicle(int i) const {
    if (i < 0 || i >= vehicleCount()) return nullptr;
    return &vehicles_->getChild(i)->gameObject();
}

// Makes one walker the controlled one. The others are stopped but stay visible; disablePlayer is
// what hides them. An index that matches no walker stops them all and leaves controls and camera
// as they were.
void taxi_game_flow::activeThisPlayer(int num) {
    for (int i = 0; i < walkerCount(); ++i) {
        GameObject& w = *walker(i);
        if (i != num) {
            stopWalker(w);
            continue;
        }
        // The driving set goes off before the walking set comes on, so the two are not on
        // together.
        controls(1, false);
        controls(0, true);
        w.setActive(true);
        // The controller component is enabled separately, since activating the object does not
        // enable a disabled component.
        if (auto* c = w.getComponent<Character_Controller>()) c->setEnabled(true);
        if (human_camera)
            if (auto* follow = human_camera->getComponent<smoothFollowPosition>()) follow->target = &w.transform();
        activeThisCamera(0);
        if (handOver()) handOver()->EnableDisable_camera(false);
    }
}

// Makes one vehicle the driven one and hands the rest to disableCar. The work follows child order:
// with three vehicles and num = 1, vehicle 0 is disabled, 1 is taken over, then 2 is disabled. An
// index that matches none disables them all.
void taxi_game_flow::activeThisVehicle(int num) {
    for (int i = 0; i < vehicleCount(); ++i) {
        GameObject& v = *vehicle(i);
        if (i != num) {
            if (handOver()) handOver()->disableCar(Ref<GameObject>(&v));
            continue;
        }
        controls(0, false);
        controls(1, true);
        if (handOver()) handOver()->EnableDisable_camera(true);
        activeThisCamera(1);
        // The vehicle is active before the controller takes it over.
        v.setActive(true);
        if (handOver()) handOver()->changeVehicle(Ref<GameObject>(&v));
    }
}

// The shorter form of activeThisVehicle: it leaves the control panels and the other vehicles
// untouched, and silently ignores a bad index.
void taxi_game_flow::activeThisVehicle_FIRST_TIME(int num) {
    GameObject* v = vehicle(num);
    if (!v) return;
    if (handOver()) handOver()->EnableDisable_camera(true);
    activeThisCamera(1);
    v->setActive(true);
    if (handOver()) handOver()->changeVehicle(Ref<GameObject>(v));
}

void taxi_game_flow::disablePlayer(int index) {
    GameObject* w = walker(index);
    if (!w) {
        Log::error("taxi_game_flow: no walker " + std::to_string(index) + " to disable");
        return;
    }
    // The walker is stopped while still active, then hidden.
    stopWalker(*w);
    w->setActive(false);
}

void taxi_game_flow::disableAllPlayers() {
    for (int i = 0; i < walkerCount(); ++i) {
        GameObject& w = *walker(i);
        stopWalker(w);
        w.setActive(false);
    }
}

void taxi_game_flow::disableVehicle(int index) {
    GameObject* v = vehicle(index);
    if (!v) {
        Log::error("taxi_game_flow: no vehicle " + std::to_string(index) + " to disable");
        return;
    }
    if (handOver()) handOver()->disableCar(Ref<GameObject>(v));
}

// Switches on one camera and the others off. Empty entries are skipped, and an index outside the
// list turns every camera off.
void taxi_game_flow::activeThisCamera(int num) {
    for (std::size_t i = 0; i < cams_.size(); ++i)
        if (cams_[i]) cams_[i]->setActive(static_cast<int>(i) == num);
}

void taxi_game_flow::setPlayerPos(int i, const Transform& pos) {
    GameObject* w = walker(i);
    if (!w) return;
    // The walker is put one unit above the marker: a marker at y = 3 gives y = 4. Its active state
    // is not changed.
    w->transform().setPosition(pos.position() + glm::vec3(0.f, 1.f, 0.f));
    w->transform().setRotation(headingOf(pos));
}

void taxi_game_flow::setVehiclePos(int i, const Transform& pos, bool active) {
    GameObject* v = vehicle(i);
    if (!v) return;
    // Vehicles get two units of height where walkers get one, so the same marker at y = 3 gives y
    // = 5.
    v->transform().setPosition(pos.position() + glm::vec3(0.f, 2.f, 0.f));
    v->transform().setRotation(headingOf(pos));
    // The state is written either way, so passing false hides a vehicle that was showing.
    v->setActive(active);
}

// Returns null after logging when the index is bad, so callers must check the result.
Transform* taxi_game_flow::getVehicle(int i) const {
    GameObject* v = vehicle(i);
    if (!v) {
        Log::error("taxi_game_flow: no vehicle " + std::to_string(i));
        return nullptr;
    }
    return &v->transform();
}

void taxi_game_flow::snapshot(json::Value& out) const { out.set("objective_play", objective_play); }

// Methods listed here can be reached by name, as event entries in scene files do. setPlayerPos,
// setVehiclePos and getVehicle are not listed and are for C++ callers.
void taxi_game_flow::reflect(Reflector<taxi_game_flow>& r) {
    r.field("human_camera", &taxi_game_flow::human_camera)
        .field("triggerPlayer", &taxi_game_flow::triggerPlayer)
        .field("triggerVehicle", &taxi_game_flow::triggerVehicle)
        .field("cams_", &taxi_game_flow::cams_)
        .field("objective_play", &taxi_game_flow::objective_play)
        .field("players_", &taxi_game_flow::players_)
        .field("vehicles_", &taxi_game_flow::vehicles_)
        .method("triggered", &taxi_game_flow::triggered)
        .method("activeThisPlayer", &taxi_game_flow::activeThisPlayer)
        .method("activeThisVehicle", &taxi_game_flow::activeThisVehicle)
        .method("activeThisVehicle_FIRST_TIME", &taxi_game_flow::activeThisVehicle_FIRST_TIME)
        .method("disablePlayer", &taxi_game_flow::disablePlayer)
        .method("disableAllPlayers", &taxi_game_flow::disableAllPlayers)
        .method("disableVehicle", &taxi_game_flow::disableVehicle)
        .method("activeThisCamera", &taxi_game_flow::activeThisCamera);
}

}  // namespace cf
