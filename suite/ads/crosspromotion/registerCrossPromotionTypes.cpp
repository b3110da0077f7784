/*
 * Gives the type registry string names for two enumerations nested in CrossPromoClientController
 * and for three cross-promotion classes, so that reflected data can refer to their values and
 * types by text.
 */
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "suite/ads/crosspromotion/CrossPromoClientController.h"
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"

namespace cf::suite {

void registerCrossPromotionTypes() {
    using C = CrossPromoClientController;
    // The string in each pair is a separate literal, so renaming an enumerator leaves the
    // registered name as it was until the text is changed too.
    TypeRegistry::addEnum<C::ScreeName>({{"MainMenu", C::ScreeName::MainMenu},
                                         {"Loading", C::ScreeName::Loading},
                                         {"GamePlay", C::ScreeName::GamePlay},
                                         {"ItemSelection", C::ScreeName::ItemSelection}});
    TypeRegistry::addEnum<C::StatusOfCrossButtonShow>(
        {{"NO", C::StatusOfCrossButtonShow::NO}, {"YES", C::StatusOfCrossButtonShow::YES}});
    TypeRegistry::add<CrossPromotionServerController>("CrossPromotionServerController");
    TypeRegistry::add<CrossPromoClientController>("CrossPromoClientController");
    TypeRegistry::add<CrossPromoInterstitial>("CrossPromoInterstitial");
}

}  // namespace cf::suite
