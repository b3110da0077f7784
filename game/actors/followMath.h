#pragma once
// The small bits of camera and swing maths the actors share: angle smoothing the way the
// level designers tuned it (degrees, shortest way round), vector slerp and the line of sight.
#include <algorithm>

#include <glm/vec3.hpp>

namespace cf::follow {

// Signed shortest difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Angle interpolation along the shortest way, t clamped to 0..1.
float lerpAngle(float a, float b, float t);
// Critically damped spring towards `target`; `velocity` carries over between frames.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
// Moves at most `maxStep` towards `target`.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxStep);
// Spherical interpolation of two vectors: direction by angle, length linearly; t clamped.
glm::vec3 slerpVector(glm::vec3 a, glm::vec3 b, float t);
// The mask bit of what only stops the view (the scene's viewStops: tree crowns, no colliders): a
// line of sight whose mask holds it stops short of them too.
constexpr int kViewStopLayer = 10;

// How far the view may reach from `anchor` along `direction` before something on a layer of
// `mask` is in the way: the hit distance, or `distance` when nothing is. Trigger volumes do not
// block the view. With a `clearance` the view is a ball of that radius swept from the anchor,
// so a camera put at the answer keeps that far from every face instead of touching it (its near
// plane would cut into the wall).
float lineOfSight(glm::vec3 anchor, glm::vec3 direction, float distance, int mask, float clearance = 0.f);

// A line of sight cast already this frame, so that placing the camera along the direction a
// probe chose does not cast it again.
struct Sight {
    glm::vec3 anchor{0.f}, direction{0.f};
    float reach = -1.f;  // below 0: nothing known
    bool covers(glm::vec3 a, glm::vec3 d) const { return reach >= 0.f && a == anchor && d == direction; }
};

// Cameras that rise over a wall behind them rather than close in: the least tilt from `from` up
// to `most`, in 8 degree steps, at which the view reaches `wanted` (`reachAt(tilt)` says how far
// it reaches there); where none does, the one that reaches farthest. `reach` gets what the
// chosen tilt reaches.
template <class ReachAt>
float leastTilt(float from, float most, float wanted, const ReachAt& reachAt, float& reach) {
    constexpr float kStep = 8.f;
    float best = from;
    reach = -1.f;
    for (float tilt = from;; tilt = std::min(tilt + kStep, most)) {
        const float r = reachAt(tilt);
        if (r >= wanted - 1e-3f) {
            reach = r;
            return tilt;
        }
        if (r > reach + 0.25f) best = tilt, reach = r;
        if (tilt >= most) break;
    }
    return best;
}

// Up at once (a wall came behind), down gently once the way is clear again.
inline float riseAtOnce(float current, float wanted, float& velocity, float smoothTime, float dt) {
    if (wanted >= current) {
        velocity = 0.f;
        return wanted;
    }
    return smoothDamp(current, wanted, velocity, smoothTime, dt);
}

}  // namespace cf::follow
