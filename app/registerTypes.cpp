/*
 * Runs the register functions of the engine, the game and the suite one after another, in a fixed
 * sequence that starts with the core types and ends with the suite's. It takes no arguments, keeps
 * no state of its own and returns nothing, so what it achieves lies wholly in what the called
 * functions do. A new register function takes effect through here only once its call is added to
 * the list.
 */
#include "app/registerTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/render/OnScreenControls.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/vehicle/VehiclePackage.h"
#include "engine/ui/UiTypes.h"
#include "game/actors/registerActorTypes.h"
#include "game/actors/registerEffectTypes.h"
#include "game/frontend/registerFrontendTypes.h"
#include "game/missions/registerRunTypes.h"
#include "game/missions/registerStagingTypes.h"
#include "game/missions/registerFireEngineMissionTypes.h"
#include "game/modes/registerBikeTypes.h"
#include "game/modes/registerFireTypes.h"
#include "game/modes/registerTankTypes.h"
#include "game/play/registerPlayTypes.h"
#include "game/progress/registerProgressTypes.h"
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"
#include "suite/ads/hooks/registerAdsHooksTypes.h"
#include "suite/ads/registerAdsTypes.h"
#include "suite/plugins/registerPluginTypes.h"

namespace cf {

void registerAllTypes() {
    registerCoreTypes();
    // Several folders name their function registerTypes, so the namespace in front is all that
    // tells these calls apart.
    ui::registerTypes();
    audio::registerTypes();
    physics::registerTypes();
    vehicle::registerTypes();
    nav::registerTypes();
    motion::registerTypes();
    render::registerTypes();
    // registerWindowTypes() makes this same call, so a process that runs both makes it twice.
    render::registerOnScreenControls();
    registerProgressTypes();
    play::registerTypes();
    frontend::registerTypes();
    registerActorTypes();
    registerEffectTypes();
    missions::registerStagingTypes();
    missions::registerFireEngineMissionTypes();
    missions::registerRunTypes();
    modes::registerFireTypes();
    modes::registerTankTypes();
    modes::registerBikeTypes();
    suite::registerPluginTypes();
    suite::registerAdsTypes();
    suite::registerCrossPromotionTypes();
    suite::registerAdsHooksTypes();
}

}  // namespace cf
