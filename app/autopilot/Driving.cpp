#include "app/autopilot/Driving.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/autopilot/ModeBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/vehicle/VehicleController.h"

namespace cf::autopilot {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDodge = 4.0f;          // how far to the side a blocked car passes (metres)

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Degrees to turn from heading `from` to heading `to`, -180..180, positive to the right (+x
// when heading +z).
float turnDegrees(glm::vec2 from, glm::vec2 to) {
    const float a = std::atan2(from.x, from.y), b = std::atan2(to.x, to.y);
    float d = (b - a) * 180.f / kPi;
    while (d > 180.f) d -= 360.f;
    while (d < -180.f) d += 360.f;
    return d;
}

float speedOf(const GameObject& car) {
    if (const VehicleController* v = car.getComponent<VehicleController>()) return v->speed() / 3.6f;
    return 0.f;
}

glm::vec2 closestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
}

}  // namespace

float Driver::steerToward(glm::vec2 forward, glm::vec2 toTarget) {
    if (glm::length(toTarget) < 1e-4f || glm::length(forward) < 1e-4f) return 0.f;
    // Full lock from 30 degrees off; gentle inside that, so the car does not weave.
    return std::clamp(turnDegrees(forward, toTarget) / 30.f, -1.f, 1.f);
}

float Driver::approachSpeed(float distance, float speedThere) {
    return std::sqrt(speedThere * speedThere + 2.f * braking * std::max(0.f, distance));
}

void Driver::plan(glm::vec2 from, glm::vec2 to, double now) {
    path_ = roads_.route(from, to);
    next_ = 0;
    plannedFor_ = to;
    plannedAt_ = now;
}

void Driver::release(Hands& hands) {
    hands.input().setAxis("Horizontal", 0.f);
    hands.input().setAxis("Vertical", 0.f);
}

void Driver::stop(Hands& hands, const GameObject* car) {
    const float v = car != nullptr ? speedOf(*car) : 0.f;
    hands.input().setAxis("Horizontal", 0.f);
    // Pulling back brakes while the car rolls forward; at a stand it would reverse.
    hands.input().setAxis("Vertical", v > 1.2f ? -1.f : 0.f);
    reverseUntil_ = -1.0;
    dodgeUntil_ = -1.0;
    stalledSince_ = -1.0;
}

void Driver::driveTo(Hands& hands, const GameObject& car, glm::vec3 target, double now) {
    const Transform& tr = car.transform();
    const glm::vec2 pos = flat(tr.position()), goal = flat(target);
    glm::vec2 fwd = flat(tr.forward());
    if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
    const float v = speedOf(car);
    direct_ = glm::length(goal - pos);

    if (!plannedFor_ || glm::length(*plannedFor_ - goal) > 2.f || now - plannedAt_ > 10.0) plan(pos, goal, now);
    // Off the planned way (a wrong turn, a shove): plan again from here.
    if (next_ > 0 && glm::length(closestOnSegment(path_[next_ - 1], path_[next_], pos) - pos) > 14.f) plan(pos, goal, now);
    const float reach = std::max(5.f, v * 0.5f);
    while (next_ + 1 < path_.size() && glm::length(path_[next_] - pos) < reach) ++next_;

    left_ = glm::length(path_[next_] - pos);
    for (std::size_t k = next_ + 1; k < path_.size(); ++k) left_ += glm::length(path_[k] - path_[k - 1]);

    // Aim a little ahead along the way, further the faster the car goes.
    const float lookahead = std::clamp(3.f + 0.5f * v, 5.f, 14.f);
    glm::vec2 aim = path_[next_];
    {
        glm::vec2 from = next_ > 0 ? closestOnSegment(path_[next_ - 1], path_[next_], pos) : pos;
        float budget = lookahead;
        std::size_t k = next_;
        while (k < path_.size()) {
            const float seg = glm::length(path_[k] - from);
            if (seg >= budget) {
                aim = from + (path_[k] - from) * (budget / std::max(seg, 1e-4f));
                break;
            }
            budget -= seg;
            from = path_[k];
            aim = path_[k];
            ++k;
        }
    }
    // Passing something that blocked the way: keep to one side of the line for a while.
    if (now >= reverseUntil_ && now < dodgeUntil_ && glm::length(aim - pos) > 1e-3f) {
        const glm::vec2 ahead = glm::normalize(aim - pos), right{ahead.y, -ahead.x};
        aim += right * (dodgeSide_ * kDodge);
    }
    float steer = steerToward(fwd, aim - pos);

    // How fast: slow for the next corner and come to a stand on the target.
    float allowed = cruise;
    float toCorner = glm::length(path_[next_] - pos);
    for (std::size_t k = next_; k + 1 < path_.size() && toCorner < 80.f; ++k) {
        const glm::vec2 in = k > 0 ? path_[k] - path_[k - 1] : path_[k] - pos, out = path_[k + 1] - path_[k];
        const float turn = std::min(90.f, std::abs(turnDegrees(in, out)));
        const float there = cornerSpeed + (cruise - cornerSpeed) * (1.f - turn / 90.f);
        allowed = std::min(allowed, approachSpeed(toCorner - 2.f, there));
        toCorner += glm::length(out);
    }
    allowed = std::min(allowed, approachSpeed(left_ - 1.5f, 0.f) - 0.5f);
    const float heading = std::abs(turnDegrees(fwd, aim - pos));
    if (heading > 45.f) allowed = std::min(allowed, 5.f);

    float throttle = 0.f;
    const float err = allowed - v;
    if (err > 0.f) throttle = std::clamp(0.2f + 0.4f * err, 0.f, 1.f);
    else if (err < -1.f && v > 1.2f) throttle = std::clamp(0.3f * err, -1.f, 0.f);
    if (direct_ < 1.5f) throttle = v > 1.2f ? -1.f : 0.f;

    // Stuck against something: back off a little with the wheels the other way, then go on.
    if (now < reverseUntil_) {
        throttle = -1.f;
        steer = reverseSteer_;
    } else if (throttle > 0.3f && std::abs(v) < 0.8f) {
        if (stalledSince_ < 0.0) stalledSince_ = now;
        else if (now - stalledSince_ > 1.5) {
            // Backing up with the wheels to the left swings the nose to the right, and the
            // other way round: the nose comes round towards the side to pass on.
            dodgeSide_ = -dodgeSide_;
            reverseUntil_ = now + 1.5;
            reverseSteer_ = -dodgeSide_;
            dodgeUntil_ = reverseUntil_ + 4.0;
            stalledSince_ = -1.0;
        }
    } else {
        stalledSince_ = -1.0;
    }
    hands.input().setAxis("Horizontal", steer);
    hands.input().setAxis("Vertical", throttle);
}

}  // namespace cf::autopilot
