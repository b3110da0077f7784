#include "app/registerTypes.h"

#include "engine/core/Reflection.h"
#include "engine/ui/UiTypes.h"
#include "game/progress/registerProgressTypes.h"
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"
#include "suite/ads/hooks/registerAdsHooksTypes.h"
#include "suite/ads/registerAdsTypes.h"
#include "suite/plugins/registerPluginTypes.h"

namespace cf {

void registerAllTypes() {
    registerCoreTypes();
    ui::registerTypes();
    registerProgressTypes();
    suite::registerPluginTypes();
    suite::registerAdsTypes();
    suite::registerCrossPromotionTypes();
    suite::registerAdsHooksTypes();
}

}  // namespace cf
