/*
 * Forwards to one render call, which registerAllTypes() makes as well.
 */
#include "app/registerWindowTypes.h"

#include "engine/render/OnScreenControls.h"

namespace cf {

void registerWindowTypes() { render::registerOnScreenControls(); }

}  // namespace cf
