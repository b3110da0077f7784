/*
 * Reacts to the trigger volumes a car enters, telling them apart by tag. A check point is switched
 * off on contact, while the finish freezes the car at once and leaves the closing of the cutscene
 * to a delayed call.
 */
#include "game/actors/openingDriveFinish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"
#include "game/play/gameUIController.h"

namespace cf {

void openingDriveFinish::onTriggerEnter(Collider& other) {
    GameObject& volume = other.gameObject();
    if (volume.compareTag("carChk")) volume.setActive(false);
    if (volume.compareTag("Finish")) {
        stopCar();
        // The delayed call is made by name, so this string has to match the one registered in
        // reflect.
        invoke("closeOpeningCutscene", kCloseDelay);
    }
}

void openingDriveFinish::stopCar() {
    // Each component is looked up separately, so a car that lacks one of them still has the others
    // stopped.
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setIsKinematic(true);
    if (auto* driver = gameObject().getComponent<VehicleAIDriver>()) driver->setEnabled(false);
    if (auto* car = gameObject().getComponent<VehicleController>()) {
        car->setPlayerControl(false);
        car->brakeTorque = kFinishBrake;
    }
}

void openingDriveFinish::closeOpeningCutscene() {
    if (gameUIController::instance) gameUIController::instance->startingCutsceneClose();
}

void openingDriveFinish::reflect(Reflector<openingDriveFinish>& r) {
    r.method("closeOpeningCutscene", &openingDriveFinish::closeOpeningCutscene);
}

}  // namespace cf
