/*
 * Enters the actor components in the TypeRegistry under the names that scene files use. It has to
 * run before a scene with such components is loaded. Physics, motion, render and vehicle types
 * have register functions of their own and are not covered here.
 */
#include "game/actors/registerActorTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/actors/avatarWalker.h"
#include "game/actors/GenericIks.h"
#include "game/actors/SmoothFollow.h"
#include "game/actors/doorOpener.h"
#include "game/actors/VehicleCamera.h"
#include "game/actors/secondVehicleCamera.h"
#include "game/actors/joystickAvatarInput.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/levelDesignerGeneric.h"
#include "game/actors/miniMap.h"
#include "game/actors/viewStops.h"
#include "game/actors/openingDriveFinish.h"
#include "game/actors/playerTriggers.h"
#include "game/actors/portalScript.h"
#include "game/actors/portalsPlayer.h"
#include "game/actors/routeGuide.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/actors/cameraWallGuard.h"

namespace cf {

void registerActorTypes() {
    // The string is what scene files hold and need not match the class, as here or with wallDetcZ
    // for cameraWallGuard. Renaming a class must leave its string alone, or existing scenes no
    // longer find the type.
    TypeRegistry::add<avatarWalker>("Character_Controller");
    TypeRegistry::add<joystickAvatarInput>("cnController");
    TypeRegistry::add<vehicleHandOver>("controller_kit_car");
    TypeRegistry::add<levelDesignerGeneric>("levelDesignerGeneric");
    TypeRegistry::add<doorOpener>("VEPlayerTriggerHandler");
    TypeRegistry::add<playerTriggers>("playerTriggers");
    TypeRegistry::add<GenericIks>("GenericIks");
    TypeRegistry::add<portalScript>("portalScript");
    TypeRegistry::add<portalsPlayer>("portalsPlayer");
    TypeRegistry::add<openingDriveFinish>("openingDriveFinish");
    TypeRegistry::add<VehicleCamera>("VehicleCamera");
    // Differs from the name above only by the letter O at its end.
    TypeRegistry::add<secondVehicleCamera>("VehicleCameraO");
    TypeRegistry::add<smoothFollowPosition>("smoothFollowPosition");
    TypeRegistry::add<cameraWallGuard>("wallDetcZ");
    TypeRegistry::add<SmoothFollow>("SmoothFollow");
    TypeRegistry::add<routeGuide>("routeGuide");
    TypeRegistry::add<miniMap>("miniMap");
    TypeRegistry::add<viewStops>("viewStops");
}

}  // namespace cf
