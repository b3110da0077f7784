#include "app/autopilot/Walking.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/autopilot/ModeBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/render/Camera.h"
#include "game/actors/avatarWalker.h"

namespace cf::autopilot {

namespace {
constexpr float kPi = 3.14159265f;

float wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees <= -180.f) degrees += 360.f;
    return degrees;
}

float cameraYawOf(const GameObject& avatar) {
    const avatarWalker* c = avatar.getComponent<avatarWalker>();
    const Camera* cam = c != nullptr ? c->orientationCamera() : nullptr;
    // The avatar takes the camera's heading in the world; without a camera, world forward.
    return cam != nullptr ? cam->transform().eulerAngles().y : 0.f;
}
}  // namespace

float headingOf(glm::vec2 direction) { return std::atan2(direction.x, direction.y) * 180.f / kPi; }

Stick stickFor(float cameraYaw, float bearing) {
    const float delta = wrap(bearing - cameraYaw);
    if (std::abs(delta) <= 90.f) return {delta / 90.f, 1.f};
    // Pulled back the avatar faces the camera, and sideways turns the other way round.
    return {-wrap(delta - 180.f) / 90.f, -1.f};
}

void Walker::stop(Hands& hands) {
    hands.input().setAxis("Horizontal", 0.f);
    hands.input().setAxis("Vertical", 0.f);
    bestDistance_ = 1e9f;
    detourUntil_ = -1.0;
}

void Walker::walkTo(Hands& hands, const GameObject& avatar, glm::vec3 target, double now) {
    const glm::vec3 p = avatar.transform().position();
    const glm::vec2 to{target.x - p.x, target.z - p.z};
    distance_ = glm::length(to);
    if (distance_ < arrive) {
        hands.input().setAxis("Horizontal", 0.f);
        hands.input().setAxis("Vertical", 0.f);
        return;
    }
    if (distance_ < bestDistance_ - 0.3f) {
        bestDistance_ = distance_;
        bestAt_ = now;
    } else if (now - bestAt_ > 2.0 && now >= detourUntil_) {
        detourUntil_ = now + 1.5;
        detourSide_ = -detourSide_;
        bestAt_ = now + 1.5;
    }
    float bearing = headingOf(to);
    if (now < detourUntil_) bearing += detourSide_;
    const Stick s = stickFor(cameraYawOf(avatar), bearing);
    // The sideways deflection says where to turn, so only the forward/back push may be eased
    // (keeping its sign): nearly on the spot while the avatar still faces far off, since it
    // walks along its own forward, and gently on the last steps.
    const glm::vec3 f = avatar.transform().forward();
    const float facing = std::abs(wrap(bearing - headingOf({f.x, f.z})));
    const float push = facing > 60.f ? 0.05f : std::clamp(distance_ / 2.f, 0.3f, 1.f);
    hands.input().setAxis("Horizontal", s.horizontal);
    hands.input().setAxis("Vertical", s.vertical * push);
}

}  // namespace cf::autopilot
