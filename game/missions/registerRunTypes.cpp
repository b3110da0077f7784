#include "game/missions/registerRunTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/missions/checkpoints_game.h"
#include "game/missions/vehicleSwitchGame.h"

namespace cf::missions {

void registerRunTypes() {
    TypeRegistry::add<checkpoints_game>("checkpoints_game");
    TypeRegistry::add<vehicleSwitchGame>("vehicleSwitchGame");
}

}  // namespace cf::missions
