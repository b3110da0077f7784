/*
 * Runs two swings from update: one opens the door the probe took, the other turns a door back
 * after recover_1 and its delay. Opening advances before the probe, so a newly found door starts
 * to turn on the next frame. opendoorCALL is the latch: FunctionDoorZ clears it on taking a door,
 * and the finished swing sets it again.
 */
#include "game/actors/doorOpener.h"

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/actors/followMath.h"

namespace cf {

void doorOpener::awake() { instance = this; }

void doorOpener::update() {
    if (doorOBJ && localBool) advanceOpening();
    if (bClose) advanceClosing();
    probe();
}

void doorOpener::probe() {
    if (Physics::sphereCast(transform().position(), raydiex, transform().forward(), hitD, kProbeLength, layerD)) {
        currentDoorZ = hitD.transform();
        FunctionDoorZ();
    } else {
        currentDoorZ = nullptr;
    }
}

void doorOpener::FunctionDoorZ() {
    if (!currentDoorZ || !opendoorCALL) return;
    doorLerp = 0.f;
    Log::info("DoorSwitch");
    opendoorCALL = false;
    localBool = true;
    doorOBJ = currentDoorZ;
    storeR = doorOBJ->localEulerAngles();
    directionBool = false;
    startAngle = {storeR.x, 0.f, storeR.z};
    openAngle = {storeR.x, kOpenYaw, storeR.z};
}

// Each swing covers 98.8 % of what is left; a player who keeps facing the door takes it again
// and the next swing closes the gap.
void doorOpener::advanceOpening() {
    // After 75 steps doorLerp is 0.975, still below 0.98, so a 76th step takes it to 0.988; the
    // call after that frees the latch.
    if (doorLerp >= kSwingEnd) {
        localBool = false;
        doorLerp = 0.f;
        opendoorCALL = true;
        return;
    }
    doorLerp += kSwingStep;
    const glm::vec3 to = directionBool ? startAngle : openAngle;
    doorOBJ->setLocalEulerAngles(glm::mix(storeR, to, doorLerp));
}

void doorOpener::recover_1(Ref<Transform> door) {
    if (!door) return;
    tempDr = door;
    tempVR = storeR;
    invoke("recover_2", kCloseDelay);
}

void doorOpener::recover_2() {
    if (!tempDr) return;
    timeClose = 0.f;
    bClose = true;
}

void doorOpener::advanceClosing() {
    timeClose += Time::deltaTime();
    if (timeClose >= kCloseTime || !tempDr) {
        timeClose = 0.f;
        bClose = false;
        tempDr = nullptr;
        return;
    }
    // Each frame starts from the door's current angles, so the turn slows as it nears tempVR. At
    // 60 frames a second the fraction is about 0.017, and kCloseTime ends the approach.
    tempDr->setLocalEulerAngles(follow::slerpVector(tempDr->localEulerAngles(), tempVR, Time::deltaTime() * SmoothRotation));
}

void doorOpener::reflect(Reflector<doorOpener>& r) {
    r.field("startAngle", &doorOpener::startAngle)
        .field("openAngle", &doorOpener::openAngle)
        .field("opendoorCALL", &doorOpener::opendoorCALL)
        .field("layerD", &doorOpener::layerD)
        .field("currentDoorZ", &doorOpener::currentDoorZ)
        .method("recover_1", &doorOpener::recover_1)
        .method("recover_2", &doorOpener::recover_2);
}

}  // namespace cf
