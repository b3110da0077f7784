/*
 * Moves agents along paths planned on the scene's navmesh and turns them to face their way.
 * Setting a destination first places the agent on the mesh if needed, then stores the corners
 * still ahead; advance consumes those corners from the front by the distance covered in dt. The
 * agent keeps its own mesh position, separate from the Transform, which differs from it by
 * baseOffset in height.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavSystem.h"

namespace cf {

void NavMeshAgent::reflect(Reflector<NavMeshAgent>& r) {
    r.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("updateUpAxis", &NavMeshAgent::updateUpAxis)
        .field("areaMask", &NavMeshAgent::areaMask)
        .method("Stop", &NavMeshAgent::stop)
        .method("Resume", &NavMeshAgent::resume);
}

void NavWalkable::reflect(Reflector<NavWalkable>& r) { r.field("area", &NavWalkable::area); }

void NavMeshAgent::onEnable() {
    // Enabling the agent again must not enroll it a second time.
    if (!enrolled_) {
        enrolled_ = true;
        NavSystem::get().enroll(*this);
    }
    placed_ = false;  // re-read the Transform: the object may have been moved while off
}

bool NavMeshAgent::warp(glm::vec3 p) {
    const NavMesh* mesh = NavSystem::get().mesh();
    if (!mesh) return false;
    // On a failed lookup the agent keeps its position and path, as nothing has been changed yet.
    const auto on = mesh->nearestPoint(p, {2.f, 4.f, 2.f}, areaMask);
    if (!on) return false;
    position_ = *on;
    placed_ = true;
    corners_.clear();
    if (updatePosition) transform().setPosition(position_ + glm::vec3(0, baseOffset, 0));
    return true;
}

bool NavMeshAgent::setDestination(glm::vec3 target) {
    // Recorded before any check, so destination() returns the last request even when it failed.
    destination_ = target;
    const NavMesh* mesh = NavSystem::get().mesh();
    if (!mesh) return false;
    // The offset is taken off to get from the object's origin down to the mesh, and warp adds it
    // back. Once placed, the agent plans from position_ and does not see outside moves of the
    // Transform until it is placed again.
    if (!placed_ && !warp(transform().position() - glm::vec3(0, baseOffset, 0))) return false;
    // An incomplete path is accepted too: the agent walks to the closest reachable point and the
    // result is still true.
    const NavPath path = mesh->findPath(position_, target, areaMask);
    if (path.corners.empty()) {
        corners_.clear();
        return false;
    }
    // The first corner is where the agent already stands. If it is the only one, the list ends up
    // empty and the agent counts as arrived. A stopped agent stays stopped.
    corners_.assign(path.corners.begin() + 1, path.corners.end());
    return true;
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    // Makes remainingDistance infinite instead of 0, and the next setDestination read the
    // Transform again.
    placed_ = false;
}

float NavMeshAgent::remainingDistance() const {
    if (corners_.empty()) return placed_ ? 0.f : std::numeric_limits<float>::infinity();
    float d = glm::distance(position_, corners_.front());
    for (size_t i = 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::advance(float dt) {
    // Cleared before the early returns, so an agent that is stopped or has arrived reports no
    // velocity.
    velocity_ = glm::vec3(0.f);
    if (corners_.empty() || stopped_ || dt <= 0.f) return;
    if (remainingDistance() <= stoppingDistance) {
        corners_.clear();
        return;
    }
    float budget = speed * dt;
    const glm::vec3 start = position_;
    glm::vec3 heading(0.f);
    // Distance left over at a corner is spent on the next leg. With speed 3.5 and dt 0.1 the
    // budget is 0.35: a corner 0.2 away is reached and 0.15 goes into the following leg.
    while (budget > 0.f && !corners_.empty()) {
        const glm::vec3 d = corners_.front() - position_;
        const float len = glm::length(d);
        // A leg of almost no length keeps the previous heading, which avoids dividing by zero.
        if (len > 1e-5f) heading = d / len;
        if (len > budget) {
            position_ += heading * budget;
            budget = 0.f;
        } else {
            position_ = corners_.front();
            budget -= len;
            corners_.erase(corners_.begin());
        }
    }
    // Measured from the actual displacement, so it drops below speed in the frame where the path
    // ends.
    velocity_ = (position_ - start) / dt;
    Transform& t = transform();
    // Only the horizontal part steers; on a purely vertical leg the agent keeps its rotation.
    const glm::vec3 flat(heading.x, 0.f, heading.z);
    const bool turning = updateRotation && glm::length(flat) > 1e-4f;
    // The rotation does not depend on the position: read it before the move, while the world
    // pose is still worked out, rather than working the whole pose out again after it.
    const glm::quat facing = turning ? t.rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
    if (updatePosition) t.setPosition(position_ + glm::vec3(0, baseOffset, 0));
    if (turning) {
        const glm::vec3 up = updateUpAxis ? glm::vec3(0, 1, 0) : facing * glm::vec3(0, 1, 0);
        const glm::vec3 along = glm::normalize(flat);
        // An exact comparison is enough: a tiny difference merely costs working the rotation out
        // again.
        if (!haveWanted_ || along != wantedFrom_ || up != wantedUp_) {
            wanted_ = math::lookRotation(along, up);
            wantedFrom_ = along;
            wantedUp_ = up;
            haveWanted_ = true;
        }
        const glm::quat want = wanted_;
        const float maxTurn = glm::radians(angularSpeed) * dt;
        const float angle = glm::angle(want * glm::inverse(facing));
        // At 360 degrees per second and dt 1/60 the limit is 6 degrees, so a 90 degree turn moves
        // by 6/90 of the way in this frame. Within the limit the wanted rotation is set directly,
        // which also keeps a zero angle out of the division.
        t.setRotation(angle <= maxTurn ? want : glm::slerp(facing, want, maxTurn / angle));
    }
}

void NavGoTo::reflect(Reflector<NavGoTo>& r) { r.field("target", &NavGoTo::target); }

void NavGoTo::start() {
    auto* agent = gameObject().getComponent<NavMeshAgent>();
    if (!agent || !target) return;
    // With no mesh yet, setDestination also returns false, so this message appears then too; start
    // does not try again.
    if (!agent->setDestination(target->position()))
        detail::logError("NavGoTo on " + name() + ": no path to " + target->name());
}

namespace nav {
void registerTypes() {
    TypeRegistry::add<NavGoTo>("NavGoTo");
    TypeRegistry::add<NavMeshAgent>("NavMeshAgent");
    TypeRegistry::add<NavMeshObstacle>("NavMeshObstacle");
    TypeRegistry::add<NavWalkable>("NavWalkable");
}
}  // namespace nav

}  // namespace cf
