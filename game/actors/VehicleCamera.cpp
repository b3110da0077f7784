#include "game/actors/VehicleCamera.h"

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
    placeBehind(target->eulerAngles().y + yRotation);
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
    const float wantedYaw = target->eulerAngles().y + yRotation;
    placeBehind(follow::smoothDampAngle(transform().eulerAngles().y, wantedYaw, yVelocity, smooth, Time::deltaTime()));
}

void VehicleCamera::placeBehind(float yaw) {
    transform().setEulerAngles({Angle, yaw, 0.f});
    const glm::vec3 anchor = target->position() + glm::vec3(0.f, height, 0.f);
    const glm::vec3 back = transform().rotation() * glm::vec3(0.f, 0.f, -1.f);
    transform().setPosition(anchor + back * follow::lineOfSight(anchor, back, distance, lineOfSightMask, clearance));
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
        .method<void>("CameraSwitch", &VehicleCamera::CameraSwitch)
        .method<int>("CameraSwitch", &VehicleCamera::CameraSwitch);
}

}  // namespace cf
