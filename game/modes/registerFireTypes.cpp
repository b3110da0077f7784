/*
 * Ties scene names to classes; two strings differ from their class names, so they must be kept as
 * the scenes spell them.
 */
#include "game/modes/registerFireTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modes/extinguisherControls.h"
#include "game/modes/firePhase.h"
#include "game/modes/tankGauge.h"

namespace cf::modes {

void registerFireTypes() {
    TypeRegistry::add<firePhase>("fireExtGame");
    TypeRegistry::add<extinguisherControls>("fireExtgCanvas");
    TypeRegistry::add<tankGauge>("tankGauge");
}

}  // namespace cf::modes
