/*
 * Walks an object along the children of a path object by spending a distance budget each step.
 * begin() picks the start and the first target, and advance() moves towards target_ and steps it
 * onwards. Waypoints are looked up afresh on each call, so the path may move or change its child
 * count while it is being followed.
 */
#include "engine/motion/PathFollower.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/TweenSystem.h"

namespace cf {

void PathFollower::reflect(Reflector<PathFollower>& r) {
    r.field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("startWaypoint", &PathFollower::startWaypoint)
        .field("loop", &PathFollower::loop)
        .field("faceMovement", &PathFollower::faceMovement)
        .field("snapToStart", &PathFollower::snapToStart)
        .method("play", &PathFollower::play)
        .method("stop", &PathFollower::stop);
}

void PathFollower::onEnable() {
    if (!enrolled_) {
        enrolled_ = true;
        MotionSystem::get().enroll(*this);
    }
    // Only the first enable begins the path; later ones carry on with the target and moving state
    // as they were.
    if (!begun_) begin();
}

int PathFollower::waypointCount() const {
    GameObject* p = path.get();
    return p ? p->transform().childCount() : 0;
}

void PathFollower::begin() {
    begun_ = true;
    const int n = waypointCount();
    if (n == 0) {
        moving_ = false;
        return;
    }
    int start = startWaypoint;
    if (start < 0 || start >= n) {
        detail::logError("PathFollower on " + name() + ": start waypoint " + std::to_string(start) +
                         " is not on a path of " + std::to_string(n) + " waypoints; starting at 0");
        start = 0;
    }
    if (snapToStart) transform().setPosition(path->transform().getChild(start)->position());
    // On 4 waypoints, start 3 targets 0 when looping. Without loop the target stays 3, and the
    // follower stops on reaching it.
    target_ = (start + 1) % n;
    if (!loop && start + 1 >= n) target_ = start;
    moving_ = true;
}

void PathFollower::play() {
    // Resumes towards the current target without snapping back; setPath() is what starts over.
    if (!begun_) begin();
    else moving_ = waypointCount() > 0;
}

void PathFollower::stop() { moving_ = false; }

void PathFollower::setPath(GameObject* newPath, int waypoint) {
    path = Ref<GameObject>(newPath);
    startWaypoint = waypoint;
    begin();
}

void PathFollower::advance(float dt) {
    if (!moving_) return;
    const int n = waypointCount();
    if (n == 0) {
        moving_ = false;
        return;
    }
    // The path may have lost children since the last step.
    if (target_ >= n) target_ = 0;
    float budget = speed * dt;
    // A fast follower on a dense path may pass several waypoints in one frame.
    for (int guard = 0; guard <= n && budget > 0.f; ++guard) {
        const glm::vec3 here = transform().position();
        const glm::vec3 goal = path->transform().getChild(target_)->position();
        const glm::vec3 d = goal - here;
        const float dist = glm::length(d);
        // Too short a distance gives no usable direction, so the old rotation stays.
        if (faceMovement && dist > 1e-4f) transform().setRotation(math::lookRotation(d / dist));
        if (dist > budget) {
            transform().setPosition(here + d / dist * budget);
            return;
        }
        transform().setPosition(goal);
        budget -= dist;
        if (target_ + 1 >= n && !loop) {
            moving_ = false;
            return;
        }
        target_ = (target_ + 1) % n;
    }
}

}  // namespace cf
