/*
 * Hands control from one vehicle to the next and keeps the cameras on the driven one.
 * changeVehicle is the centre: it puts the previous vehicle away, then starts the new one, frees
 * its body and retargets the cameras. The previous vehicle is the package camera's target if there
 * is such a camera, otherwise the one remembered in driven_. Operations that must have a vehicle
 * check it with needCar first, and log an error and change nothing if it is missing.
 */
#include "game/actors/vehicleHandOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/VehicleCamera.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {

VehicleController* controllerOf(const GameObject* go) {
    return go ? go->getComponent<VehicleController>() : nullptr;
}

// An object without a Rigidbody is skipped silently.
void setKinematic(GameObject& go, bool on) {
    if (auto* body = go.getComponent<Rigidbody>()) body->setIsKinematic(on);
}

// Names the object an operation needed but did not get, so a broken scene is easy to find.
bool needCar(const GameObject* go, const char* operation) {
    if (controllerOf(go)) return true;
    Log::error(std::string("controller_kit_car.") + operation + ": " +
                     (go ? "'" + go->name() + "' has no VehicleController" : std::string("no vehicle given")));
    return false;
}

}  // namespace

void vehicleHandOver::awake() {
    instance = this;
    if (zCont) startCoroutine(inputModeRoutine());
    if (startFromCar) {
        EnableDisable_camera(true);
        changeVehicle(vehicle);
    }
}

// The speed value is set once here; after the selected gun changes, vehicleSpecs has to be called
// again.
void vehicleHandOver::start() { vehicleSpecs(); }

// The package's settings object wakes with its own scene object, which may come later than us.
// A desktop build has a keyboard the way the engine's editor does; the phones get the
// on-screen controls.
Routine vehicleHandOver::inputModeRoutine() {
    // The coroutine is suspended until the condition holds, so instance() is not null when it is
    // read below.
    WaitUntil settingsReady = waitUntil([] { return VehicleSettings::instance() != nullptr; });
    co_await settingsReady;
    VehicleSettings* settings = VehicleSettings::instance();
    if (Application::isEditor() || Application::platform() == RuntimePlatform::Desktop) {
        settings->controllerType = VehicleControllerType::Keyboard;
    } else {
        Log::info("1");
        settings->controllerType = VehicleControllerType::Mobile;
    }
}

void vehicleHandOver::EnableDisable_camera(bool val) {
    if (carCam1) carCam1->setActive(val);
    if (vehicleCamera) vehicleCamera->setActive(val);
}

void vehicleHandOver::changeVehicle(Ref<GameObject> g) {
    if (!needCar(g.get(), "changeVehicle")) return;
    // This must come before setTarget, because the camera's current target is the record of who
    // was driving. If that is already `g`, it is put away and then started again by the lines
    // below; without a package camera, the same vehicle is left running.
    if (carCam) {
        engineBand(carCam);
    } else if (driven_ && driven_ != g) {
        putAway(*driven_);
    }
    VehicleController* car = controllerOf(g.get());
    if (carCam) carCam->setTarget(car);
    car->startEngine();
    car->setPlayerControl(true);
    setKinematic(*g, false);
    // Recorded with a package camera too, so drivenVehicle can fall back on it when that camera
    // has no target.
    driven_ = g;
    setVehicleCamera(g);
}

void vehicleHandOver::engineBand(Ref<VehiclePackageCamera> cam) {
    if (!cam) return;
    if (VehicleController* followed = cam->target()) putAway(followed->gameObject());
}

// The opposite of the steps in changeVehicle: engine off, no player control, body frozen. The body
// is frozen even if the object has no VehicleController.
void vehicleHandOver::putAway(GameObject& car) {
    if (VehicleController* vc = controllerOf(&car)) {
        vc->stopEngine();
        vc->setPlayerControl(false);
    }
    setKinematic(car, true);
}

void vehicleHandOver::setVehicleCamera(Ref<GameObject> g) {
    if (!vehicleCamera || !g) return;
    if (auto* cam = vehicleCamera->getComponent<VehicleCamera>()) {
        // The target is assigned first, so the snap is made with the new vehicle already in place.
        cam->target = &g->transform();
        cam->snapBehind();
    }
}

void vehicleHandOver::disableCar(Ref<GameObject> playerCar) {
    if (!needCar(playerCar.get(), "disableCar")) return;
    putAway(*playerCar);
}

// Frees or freezes only the body of the main `vehicle`; its engine and player control stay as they
// are.
void vehicleHandOver::carActive(bool val) {
    if (vehicle) setKinematic(*vehicle, !val);
}

void vehicleHandOver::stopThisCar(Ref<GameObject> go) {
    if (!needCar(go.get(), "stopThisCar")) return;
    VehicleController* vc = controllerOf(go.get());
    // Both the brake input and the torque are raised to the same huge value. Engine, control and
    // body are not touched, so this is not the same as putting the car away.
    vc->brakeInput = kStandstillBrake;
    vc->brakeTorque = kStandstillBrake;
}

void vehicleHandOver::changeVehicleSpeed(float tor, float speed) {
    if (!needCar(vehicle.get(), "changeVehicleSpeed")) return;
    VehicleController* vc = controllerOf(vehicle.get());
    vc->motorTorque = tor;
    vc->maxSpeed = speed;
}

void vehicleHandOver::startCarLevel(Ref<GameObject> v) {
    changeVehicle(v);
    EnableDisable_camera(true);
}

void vehicleHandOver::endCarLevel() { EnableDisable_camera(false); }

void vehicleHandOver::vehicleSpecs() {
    // Gun index 0 gives 23 and each further index adds 3, so index 2 gives 29. Without a vehicle
    // nothing is set.
    if (VehicleController* vc = controllerOf(vehicle.get()))
        vc->speedValue = 23.f + 3.f * static_cast<float>(playerProgress::getCurrentGun());
}

GameObject* vehicleHandOver::drivenVehicle() const {
    // The package camera's target wins over driven_, in line with how changeVehicle finds the
    // vehicle to put away.
    if (carCam && carCam->target()) return &carCam->target()->gameObject();
    return driven_.get();
}

void vehicleHandOver::reflect(Reflector<vehicleHandOver>& r) {
    r.field("zCont", &vehicleHandOver::zCont)
        .field("carCam1", &vehicleHandOver::carCam1)
        .field("carCam", &vehicleHandOver::carCam)
        .field("vehicleCamera", &vehicleHandOver::vehicleCamera)
        .field("vehicle", &vehicleHandOver::vehicle)
        .field("startFromCar", &vehicleHandOver::startFromCar)
        .method("EnableDisable_camera", &vehicleHandOver::EnableDisable_camera)
        .method("changeVehicle", &vehicleHandOver::changeVehicle)
        .method("disableCar", &vehicleHandOver::disableCar)
        .method("carActive", &vehicleHandOver::carActive)
        .method("stopThisCar", &vehicleHandOver::stopThisCar)
        .method("startCarLevel", &vehicleHandOver::startCarLevel)
        .method("endCarLevel", &vehicleHandOver::endCarLevel)
        .method("vehicleSpecs", &vehicleHandOver::vehicleSpecs);
}

}  // namespace cf
