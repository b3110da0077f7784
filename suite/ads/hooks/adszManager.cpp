/*
 * Passes show and hide requests to the registered adsController's overlay, and does nothing while
 * none is live.
 */
#include "suite/ads/hooks/adszManager.h"

#include "suite/ads/hooks/adsController.h"

namespace cf {

void adszManager::commonInEveryAwake() {
    if (adsController* c = adsController::instance()) c->newGameActive(false);
}

void adszManager::newGames(bool val) {
    if (adsController* c = adsController::instance()) c->newGameActive(val);
}

}  // namespace cf
