/*
 * Binds two run controllers to their scene strings; checkpointRun is known there as
 * checkpoints_game, not by its class name.
 */
#include "game/missions/registerRunTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/missions/checkpointRun.h"
#include "game/missions/vehicleSwitchGame.h"

namespace cf::missions {

void registerRunTypes() {
    TypeRegistry::add<checkpointRun>("checkpoints_game");
    TypeRegistry::add<vehicleSwitchGame>("vehicleSwitchGame");
}

}  // namespace cf::missions
