#include "game/actors/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/actors/followMath.h"

namespace cf {

namespace {
constexpr const char* kVehicleNoKey = "VehicleNo";
}

void VehicleCamera::awake() { vehicleNo = PlayerPrefs::getInt(kVehicleNoKey); }

// Switched on, it is behind the vehicle at once: until its first late update it would draw from
// wherever it was left (the scene's origin, under the ground, the first time).
void VehicleCamera::onEnable() { snapBehind(); }

void VehicleCamera::snapBehind() {
    if (!target) return;
    yVelocity = 0.f;
    pitchVelocity_ = 0.f;
    posed_ = false;
    yawRate_ = 0.f;
    velocity_ = glm::vec3(0.f);
    const float yaw = target->eulerAngles().y + yRotation;
    pitch_ = pitchToSeeOver(yaw);
    placeBehind(yaw, pitch_);
}

void VehicleCamera::start() {
    vehicleNo = PlayerPrefs::getInt(kVehicleNoKey);
    Transform* views = target && target->childCount() > 1 ? target->getChild(1) : nullptr;
    for (size_t i = 0; i < cameraSwitchView.size(); ++i) {
        const int index = static_cast<int>(i);
        cameraSwitchView[i] = views && index < views->childCount() ? views->getChild(index) : nullptr;
    }
}

void VehicleCamera::lateUpdate() {
    // Development keys: R starts the scene over, C steps through the views.
    if (Input::getKeyDown(KeyCode::R)) {
        SceneManager& scenes = Engine::current().scenes();
        const int index = scenes.activeScene().buildIndex();
        if (index >= 0) scenes.loadScene(index);
    }
    if (Input::getKeyDown(KeyCode::C)) advanceView();
    if (Switch != 0 && followFixedView()) return;
    followChase();
}

void VehicleCamera::advanceView() {
    ++Switch;
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void VehicleCamera::CameraSwitch() {
    advanceView();
    updateRotationSmooth();
}

void VehicleCamera::CameraSwitch(int swi) {
    if (swi < 0 || swi > static_cast<int>(cameraSwitchView.size())) {
        Log::error("VehicleCamera.CameraSwitch: there is no view " + std::to_string(swi) + " (" +
                         std::to_string(cameraSwitchView.size()) + " fixed views)");
        return;
    }
    Switch = swi;
    updateRotationSmooth();
}

void VehicleCamera::updateRotationSmooth() {
    rotationSmooth = vehicleNo == 0 && Switch == 2 ? kSlowViewRotationSmooth : kDefaultRotationSmooth;
}

// False when the view's point is missing: the chase view stands in for it.
bool VehicleCamera::followFixedView() {
    const size_t slot = static_cast<size_t>(Switch - 1);
    if (slot >= cameraSwitchView.size() || !cameraSwitchView[slot]) return false;
    const Transform& view = *cameraSwitchView[slot];
    const float dt = Time::deltaTime();
    transform().setPosition(follow::moveTowards(transform().position(), view.position(), dt * kViewMoveSpeed));
    transform().setRotation(glm::normalize(glm::lerp(transform().rotation(), view.rotation(), glm::clamp(dt * rotationSmooth, 0.f, 1.f))));
    return true;
}

void VehicleCamera::followChase() {
    if (!target) return;
    const float dt = Time::deltaTime();
    notePose();
    const float heading = target->eulerAngles().y + yRotation;
    float yaw = follow::smoothDampAngle(transform().eulerAngles().y, wantedYaw(), yVelocity, smooth, dt);
    if (maxLag > 0.f) {
        const float lag = follow::deltaAngle(heading, yaw);
        if (std::abs(lag) > maxLag) yaw = heading + std::copysign(maxLag, lag);
    }
    // Up at once when a wall comes behind (pulled in, it would look into the engine's roof).
    pitch_ = follow::riseAtOnce(pitch_, pitchToSeeOver(yaw), pitchVelocity_, pitchSmooth, dt);
    placeBehind(yaw, pitch_);
}

// How the vehicle moves and turns, from where it was a frame ago: the camera needs no body.
void VehicleCamera::notePose() {
    const float dt = Time::deltaTime();
    const glm::vec3 at = target->position();
    const float yaw = target->eulerAngles().y;
    if (posed_ && dt > 0.f) {
        constexpr float kEase = 0.12f;  // seconds: smooths out the physics steps' unevenness
        const float share = std::clamp(dt / kEase, 0.f, 1.f);
        yawRate_ += (follow::deltaAngle(lastYaw_, yaw) / dt - yawRate_) * share;
        velocity_ += ((at - lastAt_) / dt - velocity_) * share;
        // A jump (the vehicle put back on the road) is no motion.
        if (glm::length(at - lastAt_) > 10.f) velocity_ = glm::vec3(0.f), yawRate_ = 0.f;
    }
    lastAt_ = at;
    lastYaw_ = yaw;
    posed_ = true;
}

float VehicleCamera::wantedYaw() {
    float yaw = target->eulerAngles().y + yRotation;
    constexpr float kMostLead = 35.f;  // degrees
    if (lookAhead > 0.f) yaw += std::clamp(yawRate_ * lookAhead, -kMostLead, kMostLead);
    // Sliding: lean towards the way it goes (forwards only: reversing keeps the view behind).
    const glm::vec3 fwd = target->forward();
    const glm::vec2 flatVelocity{velocity_.x, velocity_.z};
    if (slideShare > 0.f && glm::length(flatVelocity) > 3.f && glm::dot(flatVelocity, glm::vec2(fwd.x, fwd.z)) > 0.f) {
        const float moving = glm::degrees(std::atan2(flatVelocity.x, flatVelocity.y));
        const float slide = std::clamp(follow::deltaAngle(target->eulerAngles().y, moving), -kMostLead, kMostLead);
        yaw += slide * std::clamp(slideShare, 0.f, 1.f);
    }
    return yaw;
}

// Where the camera looks back from at this pitch and yaw: the way placeBehind works it out, to
// the bit, so a probe's answer can serve the placement.
glm::vec3 VehicleCamera::backAt(float pitch, float yaw) const {
    return glm::normalize(math::fromEuler({pitch, yaw, 0.f})) * glm::vec3(0.f, 0.f, -1.f);
}

// The lowest pitch, from `Angle` up to `maxPitch` in steps, at which the view reaches
// `minDistance` behind the vehicle; where none does, the one that reaches farthest.
float VehicleCamera::pitchToSeeOver(float yaw) {
    seen_.reach = -1.f;
    if (minDistance <= 0.f || lineOfSightMask == 0 || !target) return Angle;
    const glm::vec3 anchor = target->position() + glm::vec3(0.f, height, 0.f);
    float reach = -1.f;
    const float pitch = follow::leastTilt(
        Angle, maxPitch, std::min(minDistance, distance),
        [&](float p) { return follow::lineOfSight(anchor, backAt(p, yaw), distance, lineOfSightMask, clearance); }, reach);
    seen_ = {anchor, backAt(pitch, yaw), reach};
    return pitch;
}

void VehicleCamera::placeBehind(float yaw, float pitch) {
    transform().setEulerAngles({pitch, yaw, 0.f});
    const glm::vec3 anchor = target->position() + glm::vec3(0.f, height, 0.f);
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    const float reach = seen_.covers(anchor, back) ? seen_.reach
                                                   : follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance);
    seen_.reach = -1.f;  // good for this frame only
    transform().setPosition(anchor + back * reach);
}

void VehicleCamera::reflect(Reflector<VehicleCamera>& r) {
    r.field("target", &VehicleCamera::target)
        .field("smooth", &VehicleCamera::smooth)
        .field("rotationSmooth", &VehicleCamera::rotationSmooth)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("Angle", &VehicleCamera::Angle)
        .field("yRotation", &VehicleCamera::yRotation)
        .field("cameraSwitchView", &VehicleCamera::cameraSwitchView)
        .field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
        .field("clearance", &VehicleCamera::clearance)
        .field("lookAhead", &VehicleCamera::lookAhead)
        .field("slideShare", &VehicleCamera::slideShare)
        .field("maxLag", &VehicleCamera::maxLag)
        .field("minDistance", &VehicleCamera::minDistance)
        .field("maxPitch", &VehicleCamera::maxPitch)
        .field("pitchSmooth", &VehicleCamera::pitchSmooth)
        .method<void>("CameraSwitch", &VehicleCamera::CameraSwitch)
        .method<int>("CameraSwitch", &VehicleCamera::CameraSwitch);
}

}  // namespace cf
