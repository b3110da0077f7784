/*
 * Holds the smoothing, turning and line-of-sight maths for following cameras and swings. The angle
 * functions all go through deltaAngle, so they take the short way round, and both damping
 * functions share one spring whose velocity the caller keeps between frames. The line of sight
 * asks the physics world first and then the scene's viewStops, each able only to shorten the
 * reach.
 */
#include "game/actors/followMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"
#include "game/actors/viewStops.h"

namespace cf::follow {

namespace {
// Rounding down keeps the result from 0 up to length for negative input too: -340 over 360 gives
// 20.
float repeat(float t, float length) { return t - std::floor(t / length) * length; }
}  // namespace

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * std::clamp(t, 0.f, 1.f); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // No time has passed, and the division by dt further down would fail.
    if (dt <= 0.f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot: a spring that passes its target stops on it.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        // Since out is now the target, this clears the velocity and the spring rests.
        velocity = (out - target) / dt;
    }
    return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, dt);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxStep) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.f) return target;
    return current + d / len * maxStep;
}

// Halfway from (2,0,0) to (0,4,0) the direction has turned 45 degrees and the length is 3.
glm::vec3 slerpVector(glm::vec3 a, glm::vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector of no length has no direction to turn, so the two are blended in a straight line.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 na = a / la;
    const glm::vec3 nb = b / lb;
    const float cosine = std::clamp(glm::dot(na, nb), -1.f, 1.f);
    const float angle = std::acos(cosine);
    const float len = la + (lb - la) * t;
    if (angle < 1e-5f) return glm::normalize(na + (nb - na) * t) * len;
    glm::vec3 axis = glm::cross(na, nb);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(na, std::abs(na.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    const glm::quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * na) * len;
}

float lineOfSight(glm::vec3 anchor, glm::vec3 direction, float distance, int mask, float clearance) {
    if (mask == 0 || distance <= 0.f) return distance;
    RaycastHit hit;
    // Crowns have no colliders, so their bit is taken out of the physics mask and handled below.
    const int solidMask = mask & ~(1 << kViewStopLayer);
    float reach = distance;
    if (solidMask != 0) {
        // A swept ball's hit distance is where its centre stops, so the clearance is already in
        // it; the ray's hit needs it subtracted.
        if (clearance > 0.f && Physics::sphereCast(anchor, clearance, direction, hit, distance, solidMask, QueryTriggers::Ignore) &&
            hit.distance > 0.f)
            reach = hit.distance;
        // Nothing in the sweep, or something already within reach of the anchor: the plain ray
        // decides, and the camera keeps its clearance short of what the ray meets.
        else if (Physics::raycast(anchor, direction, hit, distance, solidMask, QueryTriggers::Ignore))
            reach = std::max(0.f, hit.distance - clearance);
    }
    // The leaves: short of the first crown, by the clearance, when it comes before the walls.
    const viewStops* stops = viewStops::instance.get();
    if ((mask & (1 << kViewStopLayer)) != 0 && stops != nullptr) {
        const float leaves = stops->reach(anchor, direction, reach);
        if (leaves < reach) reach = std::max(0.f, leaves - clearance);
    }
    return reach;
}

}  // namespace cf::follow
