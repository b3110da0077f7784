#include "game/modes/registerTankTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/missions/registerFireEngineMissionTypes.h"
#include "game/modes/particlesController.h"
#include "game/modes/tankRunTank.h"
#include "game/modes/tankRunRoad.h"
#include "game/modes/tankRunController.h"
#include "game/modes/tankRunTraffic.h"
#include "game/modes/tankRunControls.h"

namespace cf::modes {

void registerTankTypes() {
    // The run's road and traffic pieces (item_t, carFwd, deadzone, destuctions) and the tank's
    // contact rules come with the vehicle contact rules.
    missions::registerFireEngineMissionTypes();
    TypeRegistry::add<tankRunController>("tankt_main_cont");
    TypeRegistry::add<tankRunTank>("tankt_controller");
    TypeRegistry::add<tankRunRoad>("tankt_env_move");
    TypeRegistry::add<tankRunTraffic>("tankt_traffic");
    TypeRegistry::add<tankRunControls>("tankt_ui_cont");
    TypeRegistry::add<particlesController>("particlesController");
}

}  // namespace cf::modes
