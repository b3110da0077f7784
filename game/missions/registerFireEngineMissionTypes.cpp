/*
 * Binds C++ classes and enum values to the strings that scene files name them by. Physics types
 * are registered first, then the two enums, then the component classes. Nothing is created here;
 * the calls only fill the type registry.
 */
#include "game/missions/registerFireEngineMissionTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "game/missions/VehicleRecovery.h"
#include "game/missions/anyTrigger.h"
#include "game/missions/tankRunTrafficCar.h"
#include "game/missions/deadzone.h"
#include "game/missions/tankRunWrecks.h"
#include "game/missions/explosionPush.h"
#include "game/missions/tankRunItem.h"
#include "game/missions/fireEngineLevelScript.h"
#include "game/missions/playerTriggersCar.h"
#include "game/missions/fireEngineMission.h"

namespace cf::missions {

void registerFireEngineMissionTypes() {
    physics::registerTypes();
    TypeRegistry::addEnum<gstate>({{"player", gstate::player}, {"car", gstate::car}});
    TypeRegistry::addEnum<taskType>({{"trigger", taskType::trigger}, {"none", taskType::none}});
    // The string, not the class name, is the key a scene uses, and several differ: tankRunItem is
    // item_t and tankRunTrafficCar is carFwd. Changing a string breaks the scenes that hold it.
    TypeRegistry::add<fireEngineMission>("taxi_game_flow");
    TypeRegistry::add<fireEngineLevelScript>("levelTransFlyTaxi");
    TypeRegistry::add<playerTriggersCar>("playerTriggersCar");
    TypeRegistry::add<anyTrigger>("anyTrigger");
    TypeRegistry::add<VehicleRecovery>("VehicleRecovery");
    TypeRegistry::add<tankRunItem>("item_t");
    TypeRegistry::add<deadzone>("deadzone");
    TypeRegistry::add<tankRunTrafficCar>("carFwd");
    TypeRegistry::add<tankRunWrecks>("destuctions");
    TypeRegistry::add<explosionPush>("explosionPush");
}

}  // namespace cf::missions
