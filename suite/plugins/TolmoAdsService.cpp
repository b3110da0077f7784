/*
 * Keeps the shared reference to the ads manager, filled by the manager's own registration or by
 * the lookup in Instance.
 */
#include "suite/plugins/TolmoAdsService.h"

#include "suite/plugins/TolmoLookup.h"

namespace cf {

Ref<TolmoAdsService> TolmoAdsService::instance_;

TolmoAdsService* TolmoAdsService::Instance() {
    bool bySearch = false;
    TolmoAdsService* manager = tolmoLookup(instance_, &bySearch);
    if (manager && bySearch) manager->tolmoLogs = true;
    return manager;
}

TolmoAdsService* TolmoAdsService::registeredInstance() {
    TolmoAdsService* live = instance_.get();
    // A destroyed manager reads as none, and no search is made here, unlike in Instance.
    return live && !live->isDestroyed() ? live : nullptr;
}

void TolmoAdsService::registerInstance(TolmoAdsService& manager) { instance_ = Ref<TolmoAdsService>(&manager); }

}  // namespace cf
