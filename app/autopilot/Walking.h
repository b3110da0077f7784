#pragma once
// Walking the on-foot avatar with the virtual joystick. The avatar turns towards the stick's
// direction taken relative to the heading of the camera it walks by (forward: along the
// camera's heading; back: towards the camera; sideways: 90 degrees off it, mirrored when the
// stick is pulled back) and always walks along its own forward direction, faster the further
// the stick is pushed. So the stick that walks towards a point depends on the camera's heading.
//
//   Walker walker;
//   each frame: walker.walkTo(hands, avatar, doorPoint, now);   // or walker.stop(hands)
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace cf {
class GameObject;
}

namespace cf::autopilot {

class Hands;

struct Stick {
    float horizontal = 0.f;
    float vertical = 0.f;
};

// The stick that turns the avatar to face heading `bearing` (degrees, 0 along +z, 90 along
// +x) when the camera's heading is `cameraYaw` (degrees).
Stick stickFor(float cameraYaw, float bearing);

// The heading of a direction on the ground (x, z), degrees.
float headingOf(glm::vec2 direction);

class Walker {
public:
    // Close enough: the avatar stands still this near its target (metres).
    static constexpr float arrive = 0.6f;

    // One frame of walking `avatar` (an object with a avatarWalker under the player's
    // control) to `target`; stands still once there. `now` is game time in seconds.
    void walkTo(Hands& hands, const GameObject& avatar, glm::vec3 target, double now);
    void stop(Hands& hands);
    float distance() const { return distance_; }

private:
    float distance_ = 0.f;
    // Blocked: not closer after a while; walk off at an angle for a moment.
    float bestDistance_ = 1e9f;
    double bestAt_ = 0.0;
    double detourUntil_ = -1.0;
    float detourSide_ = 60.f;
};

}  // namespace cf::autopilot
