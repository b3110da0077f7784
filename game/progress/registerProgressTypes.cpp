#include "game/progress/registerProgressTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/progress/check1.h"

namespace cf {

void registerProgressTypes() { TypeRegistry::add<check1>("check1"); }

}  // namespace cf
