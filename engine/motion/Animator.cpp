#include "engine/motion/Animator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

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
        .field("swingForward", &Animator::swingForward)
        .field("swingBack", &Animator::swingBack)
        .field("swingAngle", &Animator::swingAngle)
        .field("stride", &Animator::stride)
        .field("fullPace", &Animator::fullPace)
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

namespace {
// A step longer than this in one frame is a jump (put on a waypoint, back on the road), not a walk.
constexpr float kFastestWalk = 12.f;
// How quickly the measured pace is followed (per second): limbs settle over a few frames.
constexpr float kPaceFollow = 8.f;
// The widest swing, as a share of swingAngle, however fast the walker runs.
constexpr float kMostSwing = 1.3f;
}  // namespace

float Animator::swingNow() const {
    const float reach = fullPace > 0.f ? std::clamp(pace_ / fullPace, 0.f, kMostSwing) : 0.f;
    return swingAngle * reach * std::sin(phase_);
}

void Animator::walk(float dt) {
    const glm::vec3 at = transform().position();
    if (!placed_) {
        placed_ = true;
        lastPosition_ = at;
        return;
    }
    const glm::vec2 step(at.x - lastPosition_.x, at.z - lastPosition_.z);
    lastPosition_ = at;
    float measured = glm::length(step) / dt;
    if (measured > kFastestWalk) measured = pace_;
    pace_ += (measured - pace_) * std::min(1.f, dt * kPaceFollow);
    if (pace_ < 1e-3f) pace_ = 0.f;
    // Written every frame: keep where the value lives (map entries stay put).
    if (!groundSpeed_) {
        setFloat("groundSpeed", pace_);
        groundSpeed_ = &floats_.find("groundSpeed")->second;
    }
    *groundSpeed_ = pace_;
    if (swingForward.empty() && swingBack.empty()) return;
    if (stride > 0.f) phase_ = std::fmod(phase_ + pace_ * dt / stride * glm::two_pi<float>(), glm::two_pi<float>());

    const float degrees = swingNow();
    // A walker standing still holds one pose frame after frame: while every limb still has the
    // turn it was given last, turning it again would only mark it (and all below it) as moved.
    if (degrees == swungDegrees_ && holds(swingForward, restForward_, givenForward_) &&
        holds(swingBack, restBack_, givenBack_))
        return;
    // The rest pose is what the limbs were given before the first step.
    const auto swing = [](std::vector<Ref<Transform>>& limbs, std::vector<glm::quat>& rest,
                          std::vector<glm::quat>& given, float turnDegrees) {
        if (rest.size() != limbs.size()) {
            rest.clear();
            for (const Ref<Transform>& t : limbs) rest.push_back(t ? t->localRotation() : glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        given.resize(limbs.size());
        const glm::quat turn = glm::angleAxis(glm::radians(turnDegrees), glm::vec3(1.f, 0.f, 0.f));
        for (size_t i = 0; i < limbs.size(); ++i) {
            if (!limbs[i]) continue;
            limbs[i]->setLocalRotation(rest[i] * turn);
            given[i] = limbs[i]->localRotation();
        }
    };
    // A positive turn about x tips a hanging limb's foot back (towards -z).
    swing(swingForward, restForward_, givenForward_, -degrees);
    swing(swingBack, restBack_, givenBack_, degrees);
    swungDegrees_ = degrees;
}

bool Animator::holds(const std::vector<Ref<Transform>>& limbs, const std::vector<glm::quat>& rest,
                     const std::vector<glm::quat>& given) {
    if (rest.size() != limbs.size() || given.size() != limbs.size()) return false;
    for (size_t i = 0; i < limbs.size(); ++i)
        if (limbs[i] && limbs[i]->localRotation() != given[i]) return false;
    return true;
}

void Animator::advance(float dt) {
    stateTime_ += dt * speed;
    if (dt > 0.f) walk(dt);
    if (!ikPass) return;
    // Each frame's pass starts from no goals; the components set what they want held.
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0.f;
    lookAtWeight_ = 0.f;
    // Components may be added or removed by a handler: walk a list of Refs taken before the
    // first call. It is taken again only when the object's components changed since the last
    // frame: until then the kept Refs are the ones a fresh copy would hold (a removed
    // component's Ref reads null either way), without a count taken and dropped on each.
    const GameObject& go = gameObject();
    if (ikReceiversAt_ != go.componentsVersion() || ikReceivers_.size() != go.components().size()) {
        ikReceivers_.clear();
        for (const auto& c : go.components()) ikReceivers_.emplace_back(c.get());
        ikReceiversAt_ = go.componentsVersion();
    }
    for (const Ref<Component>& c : ikReceivers_)
        if (Component* r = c.get(); r && r->enabledFlag()) r->onAnimatorIK(0);
}

void Animator::snapshot(json::Value& out) const { out.set("animatorState", json::Value(current_)); }

}  // namespace cf
