/*
 * Maps the current level number to one child of this object and leaves the objective to that
 * child's script, at once or after an opening cutscene. `awake` makes that choice, and
 * `objective_play` is the flag its two starting paths share. The other methods act on demand: they
 * find a walker or vehicle by child index, then switch control sets, camera rigs and the vehicle
 * hand-over together. The UI controller and the hand-over may be absent, so each use tests for
 * them.
 */
#include "game/missions/fireEngineMission.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "game/actors/avatarWalker.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/fireEngineLevelScript.h"
#include "game/play/gameUIController.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {

// Control set 0 is the on-foot set, 1 the driving set; skipped while no panel controller exists.
void controls(int index, bool on) {
    if (gameUIController::instance) gameUIController::instance->controls_UI_active(index, on);
}

vehicleHandOver* handOver() { return vehicleHandOver::instance.get(); }

void stopWalker(GameObject& w) {
    if (auto* c = w.getComponent<avatarWalker>()) c->stopPlayer();
}

// The marker's heading only: a tilted marker must not tip a walker or a car over.
glm::quat headingOf(const Transform& pos) { return math::fromEuler({0.f, pos.eulerAngles().y, 0.f}); }

}  // namespace

// Levels count from 1 and children from 0, so level 3 uses child 2. With three children, level 4
// gives child 3, fails the range check and leaves `script` null, just like a child without the
// component.
void fireEngineMission::awake() {
    instance = this;
    const int level = playerProgress::getCurrentLevel(1);
    Transform& self = transform();
    const int child = level - 1;
    fireEngineLevelScript* script = nullptr;
    if (child >= 0 && child < self.childCount())
        script = self.getChild(child)->gameObject().getComponent<fireEngineLevelScript>();
    currentLevScr = script;
    if (!script) {
        Log::info("level not found !");
        // Returning here skips the loop below, so the children keep their active state, and
        // `objective_play` stays false.
        return;
    }
    if (script->cutsceneInStart) startCoroutine(cutsceneBeforeObjective());
    else objective_play = true;
    // Only the current level's script ever starts: the others are switched off before their
    // first frame.
    for (int k = 0; k < self.childCount(); ++k) self.getChild(k)->gameObject().setActive(k == child);
}

// A coroutine, because the cutscene controller may not exist yet when `awake` runs. If no cutscene
// is available it ends without raising `objective_play`, and the objective keeps waiting.
Routine fireEngineMission::cutsceneBeforeObjective() {
    co_await waitUntil([] { return static_cast<bool>(cutsceneController::instance); });
    cutsceneController* player = cutsceneController::instance.get();
    if (!player || !player->cutsceneAvailable()) co_return;
    // The callback may run after this object is gone, so it holds a `Ref` and tests it before use.
    player->playCutscene([self = Ref<fireEngineMission>(this)] {
        if (self) self->objective_play = true;
    });
}

void fireEngineMission::triggered(Ref<GameObject> oth) {
    // Without a script for this level the report has nowhere to go.
    if (currentLevScr) currentLevScr->triggered(oth);
}

fireEngineLevelScript* fireEngineMission::currentScript() const { return currentLevScr.get(); }

// A holder that is not set counts as zero children, so `walker` and `vehicle` reject each index
// before they dereference it.
int fireEngineMission::walkerCount() const { return players_ ? players_->childCount() : 0; }
int fireEngineMission::vehicleCount() const { return vehicles_ ? vehicles_->childCount() : 0; }

GameObject* fireEngineMission::walker(int i) const {
    if (i < 0 || i >= walkerCount()) return nullptr;
    return &players_->getChild(i)->gameObject();
}

GameObject* fireEngineMission::vehicle(int i) const {
    if (i < 0 || i >= vehicleCount()) return nullptr;
    return &vehicles_->getChild(i)->gameObject();
}

// Visits the whole cast, so one call both stops the others and starts the chosen one. Controls and
// cameras change only in the branch for `num`: an index without a walker stops everyone and leaves
// the view as it was.
void fireEngineMission::activeThisPlayer(int num) {
    for (int i = 0; i < walkerCount(); ++i) {
        GameObject& w = *walker(i);
        if (i != num) {
            stopWalker(w);
            continue;
        }
        controls(1, false);
        controls(0, true);
        // Both calls are needed: `disablePlayer` hides the object, and a stopped walker has its
        // component disabled.
        w.setActive(true);
        if (auto* c = w.getComponent<avatarWalker>()) c->setEnabled(true);
        if (human_camera)
            if (auto* follow = human_camera->getComponent<smoothFollowPosition>()) follow->target = &w.transform();
        activeThisCamera(0);
        if (handOver()) handOver()->EnableDisable_camera(false);
    }
}

// The other vehicles go through `disableCar`, not `setActive(false)`, so they stay in the scene.
// With two vehicles and `num` 1, car 0 is put away in the first pass and car 1 handed over in the
// second.
void fireEngineMission::activeThisVehicle(int num) {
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
        v.setActive(true);
        if (handOver()) handOver()->changeVehicle(Ref<GameObject>(&v));
    }
}

// Looks the vehicle up directly instead of looping, so control sets and other vehicles stay as
// they are. A bad index returns before the cameras change.
void fireEngineMission::activeThisVehicle_FIRST_TIME(int num) {
    GameObject* v = vehicle(num);
    if (!v) return;
    if (handOver()) handOver()->EnableDisable_camera(true);
    activeThisCamera(1);
    v->setActive(true);
    if (handOver()) handOver()->changeVehicle(Ref<GameObject>(v));
}

void fireEngineMission::disablePlayer(int index) {
    GameObject* w = walker(index);
    if (!w) {
        Log::error("taxi_game_flow: no walker " + std::to_string(index) + " to disable");
        return;
    }
    stopWalker(*w);
    w->setActive(false);
}

void fireEngineMission::disableAllPlayers() {
    for (int i = 0; i < walkerCount(); ++i) {
        GameObject& w = *walker(i);
        stopWalker(w);
        w.setActive(false);
    }
}

void fireEngineMission::disableVehicle(int index) {
    GameObject* v = vehicle(index);
    if (!v) {
        Log::error("taxi_game_flow: no vehicle " + std::to_string(index) + " to disable");
        return;
    }
    if (handOver()) handOver()->disableCar(Ref<GameObject>(v));
}

// A number outside the list, such as -1, turns every rig off. Empty slots are skipped but still
// count, which keeps index 1 the driving rig.
void fireEngineMission::activeThisCamera(int num) {
    for (std::size_t i = 0; i < cams_.size(); ++i)
        if (cams_[i]) cams_[i]->setActive(static_cast<int>(i) == num);
}

void fireEngineMission::setPlayerPos(int i, const Transform& pos) {
    GameObject* w = walker(i);
    if (!w) return;
    w->transform().setPosition(pos.position() + glm::vec3(0.f, 1.f, 0.f));
    w->transform().setRotation(headingOf(pos));
}

// `active` is applied after the move, so a car being shown appears at its new place.
void fireEngineMission::setVehiclePos(int i, const Transform& pos, bool active) {
    GameObject* v = vehicle(i);
    if (!v) return;
    v->transform().setPosition(pos.position() + glm::vec3(0.f, 2.f, 0.f));
    v->transform().setRotation(headingOf(pos));
    v->setActive(active);
}

Transform* fireEngineMission::getVehicle(int i) const {
    GameObject* v = vehicle(i);
    if (!v) {
        Log::error("taxi_game_flow: no vehicle " + std::to_string(i));
        return nullptr;
    }
    return &v->transform();
}

void fireEngineMission::snapshot(json::Value& out) const { out.set("objective_play", objective_play); }

// The strings are separate from the C++ names, so renaming a member leaves its entry unchanged.
// `setPlayerPos`, `setVehiclePos` and `getVehicle` have no entry.
void fireEngineMission::reflect(Reflector<fireEngineMission>& r) {
    r.field("human_camera", &fireEngineMission::human_camera)
        .field("triggerPlayer", &fireEngineMission::triggerPlayer)
        .field("triggerVehicle", &fireEngineMission::triggerVehicle)
        .field("cams_", &fireEngineMission::cams_)
        .field("objective_play", &fireEngineMission::objective_play)
        .field("players_", &fireEngineMission::players_)
        .field("vehicles_", &fireEngineMission::vehicles_)
        .method("triggered", &fireEngineMission::triggered)
        .method("activeThisPlayer", &fireEngineMission::activeThisPlayer)
        .method("activeThisVehicle", &fireEngineMission::activeThisVehicle)
        .method("activeThisVehicle_FIRST_TIME", &fireEngineMission::activeThisVehicle_FIRST_TIME)
        .method("disablePlayer", &fireEngineMission::disablePlayer)
        .method("disableAllPlayers", &fireEngineMission::disableAllPlayers)
        .method("disableVehicle", &fireEngineMission::disableVehicle)
        .method("activeThisCamera", &fireEngineMission::activeThisCamera);
}

}  // namespace cf
