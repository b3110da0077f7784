/*
 * Ties the string in a scene component's type entry to the adsController class.
 */
#include "suite/ads/hooks/registerAdsHooksTypes.h"

#include "engine/core/TypeRegistry.h"
#include "suite/ads/hooks/adsController.h"

namespace cf::suite {

void registerAdsHooksTypes() { TypeRegistry::add<adsController>("adsController"); }

}  // namespace cf::suite
