/*
 * Adds up the ground the walker covers from frame to frame and plays the source when a whole
 * stride has built up, at a volume taken from that frame's speed. onEnable sets the starting
 * position, so a re-enabled walker does not count the way it was moved while disabled.
 */
#include "game/play/footsteps.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace cf {

const Transform& footsteps::body() const { return walker ? *walker : transform(); }

void footsteps::onEnable() {
    last_ = body().position();
    travelled_ = 0.f;
}

void footsteps::update() {
    const glm::vec3 now = body().position();
    glm::vec3 moved = now - last_;
    last_ = now;
    moved.y = 0.f;  // steps are laid on the ground: stairs and slopes count their run only
    const float distance = glm::length(moved);
    const float dt = Time::deltaTime();
    // last_ has already moved on, so a skipped jump is not measured again next frame.
    if (distance > teleport || dt <= 0.f) return;
    travelled_ += distance;
    if (stride <= 0.f || travelled_ < stride) return;
    // Keeps the remainder: with a stride of 0.75, 0.80 travelled leaves 0.05 towards the next
    // step.
    travelled_ = std::fmod(travelled_, stride);
    ++steps_;
    if (!source || !source->isActiveAndEnabled()) return;
    const float speed = distance / dt;
    const float loud = runSpeed > 0.f ? std::clamp(speed / runSpeed, 0.f, 1.f) : 1.f;
    source->setVolume(quietVolume + (1.f - quietVolume) * loud);
    source->play();
}

void footsteps::reflect(Reflector<footsteps>& r) {
    r.field("walker", &footsteps::walker)
        .field("source", &footsteps::source)
        .field("stride", &footsteps::stride)
        .field("runSpeed", &footsteps::runSpeed)
        .field("quietVolume", &footsteps::quietVolume)
        .field("teleport", &footsteps::teleport);
}

}  // namespace cf
