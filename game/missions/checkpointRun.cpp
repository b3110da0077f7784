/*
 * Runs a pick-up mission: a dustbin drawn at random is shown with the checkpoint beside it, and
 * inTrigger() answers an arrival by starting pickUp() or drop() according to state. In mode 1 each
 * pick-up pays and draws the next bin; in other modes it sets state to 2, and drop() later pays,
 * adds time, draws the next bin and sets state back to 1. inTrigger() calls freeVehicle(false),
 * and whichever coroutine it started calls freeVehicle(true) once the next target is ready.
 */
#include "game/missions/checkpointRun.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/lookAtScript.h"
#include "game/actors/routeGuide.h"
#include "game/play/cashHandler.h"
#include "game/play/roadGraph.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {

// Both overloads pass over an empty reference, so the routines below can switch parts the scene
// has not set.
void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

void setActive(const Ref<Transform>& t, bool on) {
    if (t) t->gameObject().setActive(on);
}

}  // namespace

void checkpointRun::awake() {
    mode = playerProgress::getCurrentLevel(1);
    showCash();
    instance = this;
    // state 1 means the next arrival is a pick-up, 2 that it is a drop.
    state = 1;
}

void checkpointRun::start() { startCoroutine(startRoutine()); }

Routine checkpointRun::startRoutine() {
    setActive(checkPoint2, false);
    for (GameObject* bin : GameObject::findObjectsWithTag("dustbin")) {
        dustbins_.emplace_back(&bin->transform());
        bin->setActive(false);
    }
    if (dustbins_.empty())
        Log::error("checkpoints_game: the scene has no object tagged \"dustbin\"; there is nothing to pick up");
    if (timeController::instance) {
        if (mode == 1) timeController::instance->startTimerLevel(180);
        else if (mode == 2) timeController::instance->startTimerLevel(220);
    }
    co_await waitSeconds(kFirstTargetDelay);
    // binsAhead() runs only after the wait, so it judges by where the truck stands then.
    targetNextFrom(binsAhead());
}

// An empty result, as when there is no truck, makes targetNextFrom() draw from the whole list.
std::vector<Ref<Transform>> checkpointRun::binsAhead() const {
    // The first dustbin is drawn from those the way to which leaves in front of the truck, so
    // that the run starts driving forward instead of with a U-turn on the spot.
    const vehicleHandOver* handOver = vehicleHandOver::instance.get();
    GameObject* truck = handOver ? handOver->drivenVehicle() : nullptr;
    if (!truck && handOver) truck = handOver->vehicle.get();
    if (!truck) return {};
    const glm::vec3 at = truck->transform().position();
    const glm::vec3 forward = truck->transform().forward();
    const glm::vec2 from{at.x, at.z}, ahead{forward.x, forward.z};
    // The guide has read the city's roads at its start; a scene without one reads them here.
    const routeGuide* guide = routeGuide::instance.get();
    // Filled only when there is no guide; otherwise roads refers to the guide's own graph without
    // a copy.
    const RoadGraph ownRoads = guide ? RoadGraph() : RoadGraph::fromScene();
    const RoadGraph& roads = guide ? guide->roads() : ownRoads;
    std::vector<Ref<Transform>> out;
    for (const Ref<Transform>& bin : dustbins_) {
        if (!bin) continue;
        const glm::vec3 p = bin->position();
        // The first turn of the way that is clear of the truck's own length.
        glm::vec2 leg{0.f};
        // If no point lies beyond kClearOfTheTruck, the last one counts; an empty route leaves leg
        // at zero, and the bin is left out.
        for (glm::vec2 point : roads.route(from, {p.x, p.z})) {
            leg = point - from;
            if (glm::dot(leg, leg) > kClearOfTheTruck * kClearOfTheTruck) break;
        }
        // Positive means within 90 degrees of straight ahead: with ahead (0, 1) a leg of (5, 2)
        // gives 2 and stays, (5, -2) gives -2 and goes.
        if (glm::dot(leg, ahead) > 0.f) out.push_back(bin);
    }
    return out;
}

void checkpointRun::targetNext() { targetNextFrom({}); }

void checkpointRun::targetNextFrom(const std::vector<Ref<Transform>>& preferred) {
    // Without a dustbin the checkpoint stays where it is; the timer still ends the run.
    if (dustbins_.empty()) return;
    // The whole list every time: the same dustbin may come up twice in a row.
    const std::vector<Ref<Transform>>& from = preferred.empty() ? dustbins_ : preferred;
    const int pick = Random::between(0, static_cast<int>(from.size()) - 1);
    currentDustbin_ = from[static_cast<std::size_t>(pick)];
    if (!currentDustbin_ || !checkPoint1) return;
    Transform& bin = *currentDustbin_;
    bin.gameObject().setActive(true);
    // The offsets follow the bin's own axes, so the checkpoint stands on the same side of a bin
    // however it is turned.
    checkPoint1->setPosition(bin.position() + bin.right() * kBesideBin + bin.forward() * kInFrontOfBin);
}

void checkpointRun::inTrigger() {
    freeVehicle(false);
    if (state == 1) startCoroutine(pickUp());
    else startCoroutine(drop());
}

Routine checkpointRun::pickUp() {
    ++score;
    // All bins come back before the current one is hidden, so the one just emptied still
    // disappears.
    if (score % kAllBinsBackEvery == 0)
        for (const Ref<Transform>& bin : dustbins_) setActive(bin, true);
    setActive(currentDustbin_, false);
    setActive(checkPoint1, false);
    setActive(Arrow, false);
    setActive(animTruck, true);
    co_await waitSeconds(kPickUpSeconds);
    setActive(animTruck, false);
    setActive(Arrow, true);
    if (mode == 1) {
        // The checkpoint is moved while still hidden, so that it shows up at the new bin.
        targetNext();
        setActive(checkPoint1, true);
        addCash(kPickUpPay);
    } else {
        // Set before the vehicle is freed, so the next arrival runs drop().
        state = 2;
        setActive(checkPoint2, true);
        lookThat(checkPoint2);
    }
    freeVehicle(true);
}

Routine checkpointRun::drop() {
    setActive(checkPoint2, false);
    setActive(Arrow, false);
    co_await waitSeconds(kDropSeconds);
    targetNext();
    setActive(Arrow, true);
    setActive(checkPoint1, true);
    lookThat(checkPoint1);
    state = 1;
    freeVehicle(true);
    addCash(kDropPay);
    if (timeController::instance) timeController::instance->addTime(Random::between(kLeastExtraTime, kMostExtraTime));
    // Runs on its own, so drop() ends without waiting for the banner.
    startCoroutine(extraTimeBanner());
}

Routine checkpointRun::extraTimeBanner() {
    setActive(ExtraTimeText, true);
    co_await waitSeconds(kExtraTimeBanner);
    setActive(ExtraTimeText, false);
}

void checkpointRun::lookThat(Ref<Transform> trans) {
    if (!Arrow || Arrow->transform().childCount() == 0) return;
    if (auto* look = Arrow->transform().getChild(0)->gameObject().getComponent<lookAtScript>()) look->target = trans;
}

// maxValue is an exclusive upper bound: 100 pays at most 99, given a least pay below that.
void checkpointRun::addCash(int maxValue) {
    // pickUp() raises score, but with a drop in between the label changes only when the drop pays.
    if (scoreText) scoreText->text = std::to_string(score);
    // A scene that asks for less than the least pay gets the least pay.
    const int pay = Random::between(kLeastPay, std::max(kLeastPay, maxValue - 1));
    playerProgress::addCash(pay);
    if (cashHandler::instance) cashHandler::instance->countPaidOut(pay);  // for the run's score panel
    showCash();
}

void checkpointRun::freeVehicle(bool free) const {
    if (vehicleHandOver::instance) vehicleHandOver::instance->carActive(free);
}

void checkpointRun::showCash() const {
    if (cashText) cashText->text = cashLabel(playerProgress::getCash());
}

void checkpointRun::snapshot(json::Value& out) const {
    out.set("mode", mode.get());
    out.set("state", state.get());
    out.set("score", score);
    out.set("dustbin", currentDustbin_ ? currentDustbin_->gameObject().name() : std::string());
}

// mode and state are not registered here; awake() sets them.
void checkpointRun::reflect(Reflector<checkpointRun>& r) {
    r.field("checkPoint1", &checkpointRun::checkPoint1)
        .field("checkPoint2", &checkpointRun::checkPoint2)
        .field("scoreText", &checkpointRun::scoreText)
        .field("ExtraTimeText", &checkpointRun::ExtraTimeText)
        .field("cashText", &checkpointRun::cashText)
        .field("Arrow", &checkpointRun::Arrow)
        .field("animTruck", &checkpointRun::animTruck)
        .field("score", &checkpointRun::score)
        .method("inTrigger", &checkpointRun::inTrigger)
        .method("targetNext", &checkpointRun::targetNext)
        .method("lookThat", &checkpointRun::lookThat)
        .method("addCash", &checkpointRun::addCash);
}

}  // namespace cf
