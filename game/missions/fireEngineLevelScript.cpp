/*
 * Plays a list of legs one at a time, with index naming the current one. start() waits for the
 * mission, applies the start placements and calls initTask(), which shows the leg's marker and
 * then activates its actor. Each triggered() report either moves the marker to the next sub-point
 * or ends the leg in triggerAccepted(). From there nextFunc() runs at once, or from the cutscene's
 * callback, and begins the next leg or starts completionRoutine().
 */
#include "game/missions/fireEngineLevelScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/fireEngineMission.h"
#include "game/modes/firePhase.h"
#include "game/play/gameUIController.h"

namespace cf {

namespace {

void showMarkerAt(const Ref<GameObject>& marker, glm::vec3 where) {
    if (!marker) return;
    marker->setActive(true);
    // Markers are only ever moved: their own rotation is part of how they look.
    marker->transform().setPosition(where);
}

}  // namespace

void strPoses::reflect(Reflector<strPoses>& r) {
    r.field("index", &strPoses::index)
        .field("state", &strPoses::state)
        .field("pos", &strPoses::pos)
        .field("activeInStart", &strPoses::activeInStart);
}

void flowSh::reflect(Reflector<flowSh>& r) {
    r.field("plyState", &flowSh::plyState)
        .field("playerIndex", &flowSh::playerIndex)
        .field("tType", &flowSh::tType)
        .field("trigger_go", &flowSh::trigger_go)
        .field("cutscenePlay", &flowSh::cutscenePlay)
        .field("disablePreviousPlayer", &flowSh::disablePreviousPlayer)
        .field("ogetCarTrigger", &flowSh::ogetCarTrigger)
        .field("oCarTriggerNumber", &flowSh::oCarTriggerNumber)
        .field("setCamera", &flowSh::setCamera)
        .field("cameraYaw", &flowSh::cameraYaw);
}

void fireEngineLevelScript::start() { startCoroutine(startRoutine()); }

Routine fireEngineLevelScript::startRoutine() {
    // The markers, walkers and vehicles all come from the mission object, so nothing can be set up
    // until it exists.
    co_await waitUntil([] { return static_cast<bool>(fireEngineMission::instance); });
    fireEngineMission* flow = fireEngineMission::instance.get();
    if (!flow) co_return;
    // Has to precede initTask(): a door point moves with its vehicle, and the marker is placed
    // from the door point's position at that moment.
    positions_set();
    triggerP = flow->triggerPlayer;
    triggerV = flow->triggerVehicle;
    index = 0;
    started = true;
    if (transitions.empty()) {
        // Nothing to play through: hand the scene on rather than leave the level stuck.
        Log::error("levelTransFlyTaxi on '" + gameObject().name() + "': no transitions");
        startCoroutine(completionRoutine());
        co_return;
    }
    initTask();
}

void fireEngineLevelScript::positions_set() {
    fireEngineMission* flow = fireEngineMission::instance.get();
    // Also callable by name through reflection, so it can't rely on startRoutine() having waited
    // for the mission.
    if (!flow) return;
    for (const strPoses& p : startPositions) {
        if (!p.pos) {
            Log::error("levelTransFlyTaxi on '" + gameObject().name() + "': a start placement has no point");
            continue;
        }
        if (p.state == gstate::player) flow->setPlayerPos(p.index, *p.pos);
        else flow->setVehiclePos(p.index, *p.pos, p.activeInStart);
    }
}

// Returns true only if the marker was placed. On false, initTask() falls back to trigger_go, so a
// vehicle number out of range or a vehicle without a door point is not an error.
bool fireEngineLevelScript::placeAtDoorPoint(const flowSh& leg) {
    fireEngineMission* flow = fireEngineMission::instance.get();
    if (!leg.ogetCarTrigger || !flow || !flow->vehicles_) return false;
    if (leg.oCarTriggerNumber < 0 || leg.oCarTriggerNumber >= flow->vehicles_->childCount()) return false;
    const Transform* car = flow->vehicles_->getChild(leg.oCarTriggerNumber);
    for (const Transform* c : car->children()) {
        if (c->name() != kDoorPoint) continue;
        // The on-foot marker whoever acts: the player walks up to the door.
        showMarkerAt(triggerP, c->position());
        return true;
    }
    return false;
}

void fireEngineLevelScript::initTask() {
    fireEngineMission* flow = fireEngineMission::instance.get();
    const flowSh& leg = transitions[static_cast<std::size_t>(index)];
    // The order of the tests matters: the door point is tried first, and trigger_go is used only
    // if that fails. A leg of type none shows no marker, and a trigger leg with neither place
    // shows none either.
    if (leg.tType == taskType::trigger && !placeAtDoorPoint(leg) && leg.trigger_go) {
        const glm::vec3 where = leg.trigger_go->transform().position();
        showMarkerAt(leg.plyState == gstate::player ? triggerP : triggerV, where);
    }
    if (!flow) return;
    if (leg.plyState == gstate::player) {
        // The other kind of actor is released with -1, which names no index, before this leg's own
        // actor is activated.
        flow->activeThisVehicle(-1);
        flow->activeThisPlayer(leg.playerIndex);
        if (leg.setCamera && flow->human_camera)
            if (auto* rig = flow->human_camera->getComponent<smoothFollowPosition>()) rig->faceNow(leg.cameraYaw);
    } else {
        flow->activeThisPlayer(-1);
        flow->activeThisVehicle(leg.playerIndex);
        if (leg.disablePreviousPlayer) flow->disableAllPlayers();
    }
}

void fireEngineLevelScript::setTriggerPositionA(const Transform& trans1) {
    if (completed()) return;
    const flowSh& leg = transitions[static_cast<std::size_t>(index)];
    showMarkerAt(leg.plyState == gstate::player ? triggerP : triggerV, trans1.position());
}

// A leg with n sub-points takes n + 1 reports. With 2 children, the first report moves the marker
// to child 0, the second to child 1, and the third finds tempSubpointsIndex at 2 and accepts the
// leg.
void fireEngineLevelScript::triggered(Ref<GameObject>) {
    // Before the first leg, after the last one, or while an accepted leg's cutscene plays,
    // there is no leg to report to.
    if (!started || completed() || inCutscene) return;
    const flowSh& leg = transitions[static_cast<std::size_t>(index)];
    if (leg.tType != taskType::trigger) return;
    const int n = leg.trigger_go ? leg.trigger_go->transform().childCount() : 0;
    if (n > 0 && tempSubpointsIndex < n) {
        setTriggerPositionA(*leg.trigger_go->transform().getChild(tempSubpointsIndex));
        ++tempSubpointsIndex;
        return;
    }
    triggerAccepted();
}

void fireEngineLevelScript::triggerAccepted() {
    const flowSh& leg = transitions[static_cast<std::size_t>(index)];
    // Reset here so that the next leg starts again from its first sub-point.
    tempSubpointsIndex = 0;
    // Both markers are hidden, because a car leg with a door point shows the on-foot one.
    if (triggerV) triggerV->setActive(false);
    if (triggerP) triggerP->setActive(false);
    if (fireEngineMission* flow = fireEngineMission::instance.get()) {
        if (leg.plyState == gstate::player) flow->disablePlayer(leg.playerIndex);
        else flow->disableVehicle(leg.playerIndex);
    }
    cutsceneController* cuts = cutsceneController::instance.get();
    if (leg.cutscenePlay && cuts && cuts->cutsceneAvailable()) {
        if (gameUIController::instance) {
            gameUIController::instance->controls_UI_active(0, false);
            gameUIController::instance->controls_UI_active(1, false);
        }
        // Raised before playCutscene() so that it can't overwrite the false set by the callback,
        // however soon that runs.
        inCutscene = true;
        // The callback holds a Ref and tests it, since the script may be gone by the time the
        // cutscene ends. index stays on the finished leg until nextFunc() runs.
        cuts->playCutscene([self = Ref<fireEngineLevelScript>(this)] {
            if (!self) return;
            self->inCutscene = false;
            self->nextFunc();
        });
        return;
    }
    nextFunc();
}

void fireEngineLevelScript::nextFunc() {
    // After the last leg index equals transitions.size(), which is what completed() tests; from
    // then on reports are ignored and no leg is read.
    ++index;
    if (index < static_cast<int>(transitions.size())) initTask();
    else startCoroutine(completionRoutine());
}

Routine fireEngineLevelScript::completionRoutine() {
    co_await waitSeconds(0.1f);
    // Done before the mission is looked up, so the fire scene is enabled even if the mission
    // object has gone.
    if (firePhase::instance) firePhase::instance->enableFireScene();
    fireEngineMission* flow = fireEngineMission::instance.get();
    if (!flow) co_return;
    flow->disableVehicle(0);
    // Index 1 is read only when the list has at least two entries, and an empty slot is skipped.
    if (flow->cams_.size() > 1 && flow->cams_[1]) flow->cams_[1]->setActive(false);
}

void fireEngineLevelScript::snapshot(json::Value& out) const {
    out.set("index", index);
    out.set("tempSubpointsIndex", tempSubpointsIndex);
}

void fireEngineLevelScript::reflect(Reflector<fireEngineLevelScript>& r) {
    r.field("cutsceneInStart", &fireEngineLevelScript::cutsceneInStart)
        .field("startPositions", &fireEngineLevelScript::startPositions)
        .field("transitions", &fireEngineLevelScript::transitions)
        .method("triggered", &fireEngineLevelScript::triggered)
        .method("positions_set", &fireEngineLevelScript::positions_set);
}

}  // namespace cf
