/*
 * Enters the enum and component types that a level's scene text refers to into the type registry,
 * after the interface and audio types. Each component goes in under a string equal to its class
 * name, and a scene's "type" entry has to match it, as in { "type": "cashHandler" }. Run it before
 * loading a scene that uses these types.
 */
#include "game/play/registerPlayTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/play/buttonClicks.h"
#include "game/play/cashHandler.h"
#include "game/play/fireCrackle.h"
#include "game/play/footsteps.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameController.h"
#include "game/play/gameUIController.h"
#include "game/play/soundManager.h"
#include "game/play/timeController.h"
#include "game/play/vehicleSounds.h"

namespace cf::play {

void registerTypes() {
    ui::registerTypes();
    audio::registerTypes();
    // Scene text can give the value by these strings, so changing one breaks scenes that use it,
    // while reordering the enumerators does not.
    TypeRegistry::addEnum<failiures>({{"nothingJustFail", failiures::nothingJustFail},
                                      {"timeFail", failiures::timeFail},
                                      {"healthFail", failiures::healthFail},
                                      {"crashFail", failiures::crashFail},
                                      {"drowned", failiures::drowned},
                                      {"score", failiures::score},
                                      {"text", failiures::text}});
    TypeRegistry::add<gameController>("gameController");
    TypeRegistry::add<gameUIController>("gameUIController");
    TypeRegistry::add<timeController>("timeController");
    TypeRegistry::add<cashHandler>("cashHandler");
    TypeRegistry::add<fuelHandling>("fuelHandling");
    TypeRegistry::add<soundManager>("soundManager");
    TypeRegistry::add<vehicleSounds>("vehicleSounds");
    TypeRegistry::add<fireCrackle>("fireCrackle");
    TypeRegistry::add<footsteps>("footsteps");
    TypeRegistry::add<buttonClicks>("buttonClicks");
}

}  // namespace cf::play
