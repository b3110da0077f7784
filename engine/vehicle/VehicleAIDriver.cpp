/*
 * Steers a car along waypoints by setting the controller's throttle and steering in each physics
 * step. The points come from the explicit list or, when that is empty, from the children of a
 * parent object; count() and waypoint() hide the difference. index_ and finished_ carry the
 * progress between steps. The controller keeps its last inputs, so a step that returns early on
 * reaching a point leaves them in force.
 */
#include "engine/vehicle/VehicleAIDriver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {

void VehicleAIDriver::reflect(Reflector<VehicleAIDriver>& r) {
    r.field("waypoints", &VehicleAIDriver::waypoints)
        .field("waypointsParent", &VehicleAIDriver::waypointsParent)
        .field("targetSpeed", &VehicleAIDriver::targetSpeed)
        .field("arriveRadius", &VehicleAIDriver::arriveRadius)
        .field("loop", &VehicleAIDriver::loop);
}

int VehicleAIDriver::count() const {
    if (!waypoints.empty()) return static_cast<int>(waypoints.size());
    return waypointsParent ? waypointsParent->transform().childCount() : 0;
}

Transform* VehicleAIDriver::waypoint(int i) const {
    if (!waypoints.empty()) return waypoints[static_cast<size_t>(i)].get();
    return waypointsParent ? waypointsParent->transform().getChild(i) : nullptr;
}

void VehicleAIDriver::start() { car_ = gameObject().getComponent<VehicleController>(); }

void VehicleAIDriver::onDisable() {
    if (car_) car_->setInputs(0.f, 0.f);
}

void VehicleAIDriver::fixedUpdate() {
    if (!car_) car_ = gameObject().getComponent<VehicleController>();
    if (!car_) return;
    const int n = count();
    if (finished_ || n == 0) {
        // Pulling back would engage reverse once the car stands: hold the brake instead.
        car_->setInputs(0.f, 0.f);
        car_->brakeInput = 1.f;
        return;
    }
    Transform* target = waypoint(index_);
    if (!target) {  // a waypoint removed from the scene: go on with the next one
        index_ = (index_ + 1) % n;
        return;
    }
    const Transform& self = transform();
    glm::vec3 to = target->position() - self.position();
    // Height is ignored, so a point above or below the car can still be reached.
    to.y = 0.f;
    if (glm::length(to) < arriveRadius) {
        if (index_ + 1 < n) ++index_;
        else if (loop) index_ = 0;
        else finished_ = true;
        return;
    }
    // Steer by the angle between the heading and the waypoint, seen from above.
    const glm::vec3 local = self.inverseTransformDirection(glm::normalize(to));
    const float angle = std::atan2(local.x, local.z);
    const float steer = std::clamp(angle / 0.6f, -1.f, 1.f);
    const float speed = car_->speed() / 3.6f;
    // Slow down for sharp turns.
    const float wanted = targetSpeed * (1.f - 0.6f * std::min(std::abs(angle) / 1.5f, 1.f));
    // With 10.5 wanted, 9 m/s gives throttle 0.5; from 10.5 to 13.5 the car coasts, and above that
    // it brakes.
    const float throttle = speed < wanted ? std::clamp((wanted - speed) / 3.f, 0.2f, 1.f) : (speed > wanted + 3.f ? -0.5f : 0.f);
    car_->setInputs(throttle, steer);
}

}  // namespace cf
