/*
 * Starts, runs and ends a guided walk. `letsStart123()` takes its points from the scene, while
 * `letsStart` and the two-point overload go through `walkBetween`. Either way a guide is chosen,
 * the old trail hidden, the guide moved while switched off and then sent on its way, and
 * `footprintRoutine` started. `update` watches for arrival and ends both walk and printing.
 * `navAgent`, `index` and `footprints_` hold the state of the current walk.
 */
#include "game/missions/footsteps_agent.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Log.h"
#include "game/play/gameController.h"
#include "game/progress/gameGlobals.h"

namespace cf {
namespace {

// The walker the trail starts from: the one the globals name, else the level's own.
GameObject* currentPlayerObject() {
    if (gameGlobals::currentPlayer) return gameGlobals::currentPlayer.get();
    if (gameController::instance && gameController::instance->currentPlayer)
        return gameController::instance->currentPlayer.get();
    return nullptr;
}

}  // namespace

NavMeshAgent* footsteps_agent::chooseGuide(glm::vec3 p) const {
    NavMeshAgent* best = nullptr;
    // Because the comparison is strict, a difference of exactly 1000 is refused. With agents at
    // heights 0 and 10, a point at 6 gives differences 6 and 4 and takes the second.
    float bestDiff = kMaxHeightDifference;
    for (const Ref<NavMeshAgent>& a : listAgents) {
        if (!a) continue;
        const float diff = std::fabs(a->transform().position().y - p.y);
        if (diff < bestDiff) {
            best = a.get();
            bestDiff = diff;
        }
    }
    return best;
}

bool footsteps_agent::takeGuide(glm::vec3 from) {
    // Overwrites the old guide even when none is found; `navAgent` is then null, and `update` and
    // `setSpeed` do nothing.
    navAgent = chooseGuide(from);
    if (!navAgent) {
        Log::error("footsteps_agent: no guide within " + std::to_string(static_cast<int>(kMaxHeightDifference)) +
                   " units of height of the start point");
        return false;
    }
    navAgent->stop();
    return true;
}

glm::vec3 footsteps_agent::destination() const { return endPos ? endPos->position() : destination_; }

void footsteps_agent::goToThisTransform123(Ref<Transform> TT) {
    // Sets the end point and, through the message, the start point; the walk itself needs a
    // separate `letsStart123()`. The message goes by text, so renaming `GT5` means changing this
    // string too.
    endPos = TT;
    gameObject().sendMessage("GT5");
}

Routine footsteps_agent::GT5() {
    co_await waitUntil([] { return gameGlobals::GAMEPLAY_STARTED; });
    // Refers to the player's own transform, so a later start reads where the player is by then.
    // Without a player the earlier start point stays.
    if (gameGlobals::currentPlayer) startPos = &gameGlobals::currentPlayer->transform();
}

// Both exits set the time scale to 1, whatever it was before: a scale of 0.5 comes back as 1.
void footsteps_agent::letsStart123() {
    Time::setTimeScale(0.f);
    index = 0;
    undoAllFoots();
    // Without a start point the guide walks from where it stands, on the destination's floor.
    const glm::vec3 from = startPos ? startPos->position() : destination();
    if (!takeGuide(from)) {
        Time::setTimeScale(1.f);
        return;
    }
    GameObject& guide = navAgent->gameObject();
    guide.setActive(false);
    if (startPos) guide.transform().setPosition(startPos->position() + glm::vec3(0.f, kStartLift, 0.f));
    guide.setActive(true);
    Time::setTimeScale(1.f);
    destination_ = destination();
    navAgent->resume();
    navAgent->setDestination(destination_);
    footprints_ = startCoroutine(footprintRoutine());
}

// The start point is the player if there is one, then `startPos`, then this object. A player at x
// -10 with an offset of 1 starts the guide at -9, and `startPos` is moved there as well.
void footsteps_agent::letsStart(glm::vec3 end) {
    glm::vec3 start = startPos ? startPos->position() : transform().position();
    if (const GameObject* player = currentPlayerObject()) start = player->transform().position();
    start += offsetPlayerPosition;
    if (startPos) startPos->setPosition(start);
    walkBetween(start, end);
}

void footsteps_agent::letsStart123(glm::vec3 start, glm::vec3 end) { walkBetween(start, end); }

void footsteps_agent::walkBetween(glm::vec3 start, glm::vec3 end) {
    if (!takeGuide(start)) return;
    GameObject& guide = navAgent->gameObject();
    guide.setActive(false);
    // `destination()` prefers `endPos` over `destination_`, so it has to move too, or `update`
    // would measure arrival against the old end.
    if (endPos) endPos->setPosition(end);
    destination_ = end;
    index = 0;
    undoAllFoots();
    navAgent->updatePosition = true;
    navAgent->updateRotation = true;
    navAgent->updateUpAxis = true;
    guide.transform().setPosition(start);
    guide.setActive(true);
    navAgent->resume();
    navAgent->setDestination(end);
    footprints_ = startCoroutine(footprintRoutine());
}

void footsteps_agent::setSpeed(float spd) {
    if (navAgent) navAgent->speed = spd;
}

void footsteps_agent::stopFootprints() {
    if (footprints_.running()) stopCoroutine(footprints_);
    footprints_ = {};
}

// Hides footprints without destroying them, so copies added to the pool serve the next walk.
// `index` is not reset here; the starting methods do that.
void footsteps_agent::undoAllFoots() {
    if (navAgent && navAgent->gameObject().activeInHierarchy()) navAgent->stop();
    stopFootprints();
    if (!binFoots) return;
    for (Transform* foot : binFoots->children()) foot->gameObject().setActive(false);
}

Routine footsteps_agent::footprintRoutine() {
    for (;;) {
        co_await waitSeconds(timeF);
        if (!navAgent || !binFoots) {
            Log::error("footsteps_agent: no guide or footprint holder to print with");
            co_return;
        }
        const Transform& guide = navAgent->transform();
        if (index < binFoots->childCount()) {
            Transform* foot = binFoots->getChild(index);
            foot->gameObject().setActive(true);
            gameGlobals::posRotSet(*foot, guide);
        } else if (footprintTemplate) {
            // The copy becomes a child of `binFoots`, so the pool grows with `index`: with ten
            // children, index 10 adds child 10, and the next pass, at 11, adds another.
            GameObject& foot = GameObject::instantiate(*footprintTemplate, guide.position(), guide.rotation(), binFoots.get());
            foot.setActive(true);
        } else {
            Log::error("footsteps_agent: the footprint pool is used up and no template is set");
            co_return;
        }
        ++index;
    }
}

// Arrival leaves the trail visible; hiding it is left to `undoAllFoots`.
void footsteps_agent::update() {
    if (!navAgent) return;
    if (glm::distance(navAgent->transform().position(), destination()) < kArrivalDistance) {
        navAgent->stop();
        stopFootprints();
    }
}

void footsteps_agent::reflect(Reflector<footsteps_agent>& r) {
    r.field("navAgent", &footsteps_agent::navAgent)
        .field("listAgents", &footsteps_agent::listAgents)
        .field("startPos", &footsteps_agent::startPos)
        .field("endPos", &footsteps_agent::endPos)
        .field("binFoots", &footsteps_agent::binFoots)
        .field("footprintTemplate", &footsteps_agent::footprintTemplate)
        .field("timeF", &footsteps_agent::timeF)
        .field("offsetPlayerPosition", &footsteps_agent::offsetPlayerPosition)
        .method("goToThisTransform123", &footsteps_agent::goToThisTransform123)
        .method("GT5", &footsteps_agent::GT5)
        .method<void>("letsStart123", &footsteps_agent::letsStart123)
        .method("setSpeed", &footsteps_agent::setSpeed)
        .method("undoAllFoots", &footsteps_agent::undoAllFoots);
}

}  // namespace cf
