#include "game/modes/registerTankTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/missions/registerTaxiTypes.h"
#include "game/modes/particlesController.h"
#include "game/modes/tankt_controller.h"
#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_main_cont.h"
#include "game/modes/tankt_traffic.h"
#include "game/modes/tankt_ui_cont.h"

namespace cf::modes {

void registerTankTypes() {
    // The run's road and traffic pieces (item_t, carFwd, deadzone, destuctions) and the tank's
    // contact rules come with the vehicle contact rules.
    missions::registerTaxiTypes();
    TypeRegistry::add<tankt_main_cont>("tankt_main_cont");
    TypeRegistry::add<tankt_controller>("tankt_controller");
    TypeRegistry::add<tankt_env_move>("tankt_env_move");
    TypeRegistry::add<tankt_traffic>("tankt_traffic");
    TypeRegistry::add<tankt_ui_cont>("tankt_ui_cont");
    TypeRegistry::add<particlesController>("particlesController");
}

}  // namespace cf::modes
