/*
 * Each bike component is registered under a string that scene files refer to, so a string must
 * stay even if its class is renamed.
 */
#include "game/modes/registerBikeTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modes/controllerBikes.h"
#include "game/modes/healthScript.h"
#include "game/modes/levelDesignBikes.h"

namespace cf::modes {

void registerBikeTypes() {
    TypeRegistry::add<levelDesignBikes>("levelDesignBikes");
    TypeRegistry::add<controllerBikes>("controllerBikes");
    TypeRegistry::add<healthScript>("healthScript");
}

}  // namespace cf::modes
