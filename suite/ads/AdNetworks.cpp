/*
 * Keeps one process-wide pair of SDK pointers behind static accessors; a slot found empty is
 * filled with the desktop implementation when it is asked for.
 */
#include "suite/ads/AdNetworks.h"

#include <utility>

#include "sdk/admob/DesktopAdMob.h"
#include "sdk/unityads/DesktopUnityAds.h"

namespace cf {

namespace {
struct Installed {
    std::shared_ptr<AdMobSdk> admob;
    std::shared_ptr<UnityAdsSdk> unity;
};
Installed& installed() {
    static Installed i;
    return i;
}
}  // namespace

void AdNetworks::install(std::shared_ptr<AdMobSdk> admob, std::shared_ptr<UnityAdsSdk> unity) {
    // Both slots are replaced together, so a null argument empties its slot and the next getter
    // builds the desktop SDK.
    installed() = Installed{std::move(admob), std::move(unity)};
}
std::shared_ptr<AdMobSdk> AdNetworks::admob() {
    if (!installed().admob) installed().admob = std::make_shared<DesktopAdMob>();
    return installed().admob;
}
std::shared_ptr<UnityAdsSdk> AdNetworks::unity() {
    if (!installed().unity) installed().unity = std::make_shared<DesktopUnityAds>();
    return installed().unity;
}
void AdNetworks::reset() { installed() = Installed{}; }

}  // namespace cf
