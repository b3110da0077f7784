/*
 * Sorts whatever enters the trigger by its tag and asks the callbacks held in
 * missionLinks::tankRun() to move it. Nothing is moved here: this code picks the callback and the
 * distance multiple, and an unset callback leaves the object where it is.
 */
#include "game/missions/deadzone.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/tankRunItem.h"
#include "game/missions/missionLinks.h"

namespace cf {

namespace {
// How far ahead a big vehicle goes, as a multiple of the traffic spacing; 0 leaves it alone.
float bigVehicleMultiplier(int itemType) {
    switch (itemType) {
        case 1: return 2.3f;  // bus
        case 2: return 2.6f;  // oil tanker
        default: return 0.f;
    }
}
}  // namespace

void deadzone::onTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    auto& tank = missionLinks::tankRun();
    if (go.compareTag("traffic")) {
        // Traffic without a tankRunItem counts as an ordinary car. With one, a type other than 1
        // or 2 gets multiplier 0 and is not moved; it does not fall back to reUseVehicleA.
        if (const tankRunItem* item = go.getComponent<tankRunItem>()) {
            const float mul = bigVehicleMultiplier(item->item_type_number);
            if (mul > 0.f && tank.reUseVehicleB) tank.reUseVehicleB(go.transform(), mul);
        } else if (tank.reUseVehicleA) {
            tank.reUseVehicleA(go.transform());
        }
    }
    if (go.compareTag("item")) {
        if (tank.reUseVehicleB) tank.reUseVehicleB(go.transform(), 4.f);
    }
    if (go.compareTag("decayA")) {
        go.setActive(false);
        if (Rigidbody* body = go.getComponent<Rigidbody>()) body->setIsKinematic(true);
    }
}

void deadzone::reflect(Reflector<deadzone>&) {}

}  // namespace cf
