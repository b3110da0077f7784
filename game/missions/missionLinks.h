#pragma once
// The contact rules of the player's vehicles reach two runs that live in other parts of the
// game: the tank run (its road mover, its traffic mover and its controller) and the vehicle
// switch run. Each registers its entry points in the active scene's context while it exists; the
// level takes them with it when it goes. An empty entry means that run is not in the scene, and
// the rule that needs it is skipped.
#include <functional>

#include "engine/core/SceneContext.h"

namespace cf {

class Transform;

struct tankRunContacts {
    // tankRunRoad.flow: recycle the road segment whose trigger the tank entered.
    std::function<void(Transform&)> flow;
    // tankRunController.trafficCollision(vehicle): the tank rammed a traffic vehicle.
    std::function<void(Transform&)> trafficCollision;
    // tankRunController.trafficCollision(vehicle, dontHurtMe): the tank's fire hit a vehicle.
    std::function<void(Transform&, bool)> trafficHit;
    // tankRunController.itemPicked(item).
    std::function<void(Transform&)> itemPicked;
    // tankRunTraffic.re_use_vehicleA(vehicle) and re_use_vehicleB(vehicle, mul): send a traffic
    // object back ahead of the tank.
    std::function<void(Transform&)> reUseVehicleA;
    std::function<void(Transform&, float)> reUseVehicleB;
};

struct vehicleSwitchContacts {
    // vehicleSwitchGame.stoppedAtLocation2.
    std::function<void()> stoppedAtLocation2;
};

class missionLinks {
public:
    static tankRunContacts& tankRun() { return activeSceneContext().findOrEmplace<tankRunContacts>(); }
    static vehicleSwitchContacts& vehicleSwitch() {
        return activeSceneContext().findOrEmplace<vehicleSwitchContacts>();
    }
    // Withdraws every registration of the active scene, as if no run were in it.
    static void reset() {
        tankRun() = {};
        vehicleSwitch() = {};
    }
};

}  // namespace cf
