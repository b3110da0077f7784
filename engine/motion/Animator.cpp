#include "engine/motion/Animator.h"

#include <algorithm>
#include <memory>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/motion/TweenSystem.h"

namespace cf {

void Animator::reflect(Reflector<Animator>& r) {
    r.field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("headBone", &Animator::headBone)
        .field("ikPass", &Animator::ikPass)
        .field("speed", &Animator::speed)
        .method<std::string_view>("Play", &Animator::play);
}

void Animator::awake() {
    if (!defaultState.empty()) current_ = defaultState;
    else if (!states.empty()) current_ = states.front();
}

void Animator::onEnable() {
    if (!enrolled_) {
        enrolled_ = true;
        MotionSystem::get().enroll(*this);
    }
}

bool Animator::knows(std::string_view state) const {
    return states.empty() || std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::play(std::string_view state) {
    if (!knows(state)) {
        detail::logError("Animator on " + name() + ": no state \"" + std::string(state) + "\"");
        return;
    }
    current_ = std::string(state);
    stateTime_ = 0.f;
}

void Animator::setFloat(std::string_view n, float value) {
    if (auto it = floats_.find(n); it != floats_.end()) it->second = value;
    else floats_.emplace(std::string(n), value);
}

float Animator::getFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.f : it->second;
}

void Animator::setBool(std::string_view n, bool value) {
    if (auto it = bools_.find(n); it != bools_.end()) it->second = value;
    else bools_.emplace(std::string(n), value);
}

bool Animator::getBool(std::string_view n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}

Transform* Animator::getBoneTransform(HumanBodyBones bone) const {
    return bone == HumanBodyBones::Head ? headBone.get() : nullptr;
}

void Animator::setIKPosition(AvatarIKGoal g, glm::vec3 p) { goals_[static_cast<size_t>(g)].position = p; }
void Animator::setIKRotation(AvatarIKGoal g, glm::quat q) { goals_[static_cast<size_t>(g)].rotation = q; }
void Animator::setIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[static_cast<size_t>(g)].positionWeight = std::clamp(w, 0.f, 1.f);
}
void Animator::setIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[static_cast<size_t>(g)].rotationWeight = std::clamp(w, 0.f, 1.f);
}

void Animator::advance(float dt) {
    stateTime_ += dt * speed;
    if (!ikPass) return;
    // Each frame's pass starts from no goals; the components set what they want held.
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.f;
    lookAtWeight_ = 0.f;
    // Components may be added or removed by a handler: walk a copy of the list of Refs.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& c : receivers)
        if (c && c->enabledFlag()) c->onAnimatorIK(0);
}

void Animator::snapshot(json::Value& out) const { out.set("animatorState", json::Value(current_)); }

}  // namespace cf
