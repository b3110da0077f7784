/*
 * Walks a navigation agent through the children of a route transform. start() sets the speeds,
 * fetches the route and picks the first target; after that UpdateInd() measures the distance to
 * the target and, when it is close enough, moves `index` on and has headForWaypoint() send the
 * agent there. `index` names the waypoint being walked to, not the last one reached. takar() stops
 * the walk and starts the delayed game over.
 */
#include "game/missions/citizenWanders.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/missions/pedestrianRoutes.h"
#include "game/play/gameController.h"

namespace cf {

void citizenWanders::start() {
    anim = gameObject().getComponentInChildren<Animator>();
    agent = gameObject().getComponent<NavMeshAgent>();
    if (anim) anim->setFloat("Speed", Speed - 0.03f);
    if (agent) agent->speed = Speed * offsetToNav;

    // A route number that yields nothing leaves tPoints null, and the steps below then do nothing.
    if (pedestrianRoutes::instance) tPoints = pedestrianRoutes::instance->getWaypoints(wayNum);

    if (directFromPoint && tPoints) {
        const int count = tPoints->childCount();
        if (assignWayNum) {
            // assignNum is the waypoint to head for, so the start is the one before it: 2 stands
            // on 1. Zero has none before it and falls back.
            if (assignNum > 0 && assignNum < count) {
                index = assignNum;
                putOn(assignNum - 1);
            } else {
                index = 0;
                putOn(0);
            }
        } else if (count >= 2) {
            // With five points the target is 1 to 4 and the start 0 to 3.
            index = Random::between(1, count - 1);
            putOn(index - 1);
        } else {
            // A one-point route has no "following" waypoint: stand on it.
            index = 0;
            putOn(0);
        }
    }
    headForWaypoint();
}

void citizenWanders::putOn(int waypoint) {
    if (!tPoints || waypoint < 0 || waypoint >= tPoints->childCount()) return;
    const glm::vec3 p = tPoints->getChild(waypoint)->position();
    transform().setPosition(p);
    // Without a mesh yet, the agent picks the new place up when it next plans.
    if (agent && !agent->warp(p)) agent->resetPath();
}

void citizenWanders::headForWaypoint() {
    if (!tPoints) return;
    // Wraps the route, so reaching the last waypoint leads back to the first.
    if (index >= tPoints->childCount()) index = 0;
    if (index >= tPoints->childCount()) return;  // a route without waypoints
    if (agent && agent->isActiveAndEnabled()) agent->setDestination(tPoints->getChild(index)->position());
}

void citizenWanders::UpdateInd() {
    if (!tPoints || index < 0 || index >= tPoints->childCount()) return;
    distance = glm::distance(transform().position(), tPoints->getChild(index)->position());
    // With the default radDist of 1 a waypoint counts as reached within 1.3 units, height
    // included.
    if (distance < radDist + kArrivalMargin) {
        ++index;
        headForWaypoint();
    }
}

void citizenWanders::takar() {
    // A second hit would lift the body again and start another game over.
    if (once) return;
    once = true;
    transform().translate(glm::vec3(0.f, 1.f, 0.f), true);
    if (agent) agent->setEnabled(false);
    setEnabled(false);
    if (anim) anim->play("hit");
    if (gameController::instance) startCoroutine(gameController::instance->delayGameOver(kHitDelay, "You killed a citizen!"));
}

void citizenWanders::reflect(Reflector<citizenWanders>& r) {
    r.field("wayNum", &citizenWanders::wayNum)
        .field("tPoints", &citizenWanders::tPoints)
        .field("Speed", &citizenWanders::Speed)
        .field("offsetToNav", &citizenWanders::offsetToNav)
        .field("directFromPoint", &citizenWanders::directFromPoint)
        .field("assignWayNum", &citizenWanders::assignWayNum)
        .field("assignNum", &citizenWanders::assignNum)
        .field("radDist", &citizenWanders::radDist)
        .method("UpdateInd", &citizenWanders::UpdateInd)
        .method("takar", &citizenWanders::takar);
}

}  // namespace cf
