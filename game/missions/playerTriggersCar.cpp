/*
 * Turns the vehicle's physics contacts into calls on the mission, fuel, level and tank-run code.
 * Enter and collision events act at once, while a mission trigger is timed: each stay notice sets
 * cantDamage, update adds up timex while it is set, and leaving the volume clears both. Receivers
 * are looked up at the moment of contact and skipped when the scene has none.
 */
#include "game/missions/playerTriggersCar.h"

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/json/Value.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/missionLinks.h"
#include "game/missions/fireEngineMission.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameController.h"

namespace cf {

void playerTriggersCar::onTriggerEnter(Collider& other) {
    // Every rule is tested on its own: one volume may carry a tag that two runs listen to.
    GameObject& go = other.gameObject();
    const std::string& tag = go.tag();
    if (tag == "trigger") {
        if (auto& flow = missionLinks::tankRun().flow) flow(other.transform());
    }
    if (tag == "trigger2") {
        if (auto& stopped = missionLinks::vehicleSwitch().stoppedAtLocation2) stopped();
    }
    if (tag == "fuel") {
        // The can is used up whether or not this scene has a gauge to fill.
        go.setActive(false);
        if (fuelHandling::instance) fuelHandling::instance->refill();
    }
    if (tag == "trap") {
        // The 0.3 s delay runs as a coroutine on this vehicle, so the level fails a moment after
        // the contact and not inside the physics callback.
        if (gameController::instance)
            startCoroutine(gameController::instance->delayGameOver(0.3f, "You wrecked your vehicle!"));
    }
    if (tag == "citizen") {
        Log::info(go.name());
        go.sendMessage("takar");
    }
}

void playerTriggersCar::onTriggerStay(Collider& other) {
    // Set on stay rather than on enter, so that a vehicle still inside after a report is timed
    // again without having to leave.
    if (other.gameObject().compareTag("trigger")) cantDamage = true;
}

void playerTriggersCar::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("trigger")) return;
    // Clearing the time here keeps separate visits from adding up: two stays of 2.5 s never reach
    // the 2.6 s limit.
    timex = 0.f;
    cantDamage = false;
    colorSprite(false);
}

void playerTriggersCar::update() {
    if (!cantDamage) return;
    timex += Time::deltaTime();
    // The limit must be exceeded, so the report comes on the first frame past 2.6 s.
    if (timex > timeLimit) {
        if (fireEngineMission::instance) fireEngineMission::instance->triggered(Ref<GameObject>(&gameObject()));
        // The next report needs a fresh stay notice and a full stay again.
        timex = 0.f;
        cantDamage = false;
    }
}

void playerTriggersCar::onCollisionEnter(const Collision& c) {
    GameObject& go = c.gameObject();
    // Fetched anew for each contact because the entries belong to the active scene. An entry that
    // isn't set is an empty function, and calling one would throw, hence the test before each
    // call.
    auto& tank = missionLinks::tankRun();
    if (go.compareTag("citizen")) {
        go.sendMessage("takar");
    } else if (go.compareTag("traffic")) {
        if (tank.trafficCollision) tank.trafficCollision(go.transform());
    } else if (go.compareTag("item")) {
        // The item is sent ahead with a multiplier of 4 before the pick-up is reported, so
        // itemPicked receives an object that has already been handed on for reuse.
        if (tank.reUseVehicleB) tank.reUseVehicleB(go.transform(), 4.f);
        if (tank.itemPicked) tank.itemPicked(go.transform());
    }
}

void playerTriggersCar::colorSprite(bool val) {
    if (spr) spr->material().color = val ? Color::green() : Color::white();
}

// Writes the two values that carry the timed stay from one frame to the next.
void playerTriggersCar::snapshot(json::Value& out) const {
    out.set("cantDamage", cantDamage);
    out.set("timex", timex);
}

void playerTriggersCar::reflect(Reflector<playerTriggersCar>& r) {
    r.field("spr", &playerTriggersCar::spr)
        .field("timeLimit", &playerTriggersCar::timeLimit)
        .field("cantDamage", &playerTriggersCar::cantDamage)
        .field("timex", &playerTriggersCar::timex)
        .method("colorSprite", &playerTriggersCar::colorSprite);
}

}  // namespace cf
