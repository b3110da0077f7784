#include "game/modes/registerFireTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modes/fireExtGame.h"
#include "game/modes/fireExtgCanvas.h"
#include "game/modes/tankGauge.h"

namespace cf::modes {

void registerFireTypes() {
    TypeRegistry::add<fireExtGame>("fireExtGame");
    TypeRegistry::add<fireExtgCanvas>("fireExtgCanvas");
    TypeRegistry::add<tankGauge>("tankGauge");
}

}  // namespace cf::modes
