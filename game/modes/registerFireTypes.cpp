#include "game/modes/registerFireTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modes/firePhase.h"
#include "game/modes/extinguisherControls.h"

namespace cf::modes {

void registerFireTypes() {
    TypeRegistry::add<firePhase>("fireExtGame");
    TypeRegistry::add<extinguisherControls>("fireExtgCanvas");
}

}  // namespace cf::modes
