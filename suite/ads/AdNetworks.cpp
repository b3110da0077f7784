#include "suite/ads/AdNetworks.h"

#include <utility>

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
    installed() = Installed{std::move(admob), std::move(unity)};
}
std::shared_ptr<AdMobSdk> AdNetworks::admob() { return installed().admob; }
std::shared_ptr<UnityAdsSdk> AdNetworks::unity() { return installed().unity; }
void AdNetworks::reset() { installed() = Installed{}; }

}  // namespace cf
