/*
 * Describes the ads manager and its nested configuration records to the reflection system, pairing
 * each data key with the member it fills. The records form a tree: TolmoAdsManager holds the ad
 * types and network ids, the ad types hold the banner, interstitial and rewarded settings, and the
 * last two hold placeholders. Only the manager gets a registry name here.
 */
#include "suite/ads/registerAdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "suite/ads/TolmoAdConfig.h"
#include "suite/ads/TolmoAdsManager.h"

namespace cf {

void TolmoBannerMediation::reflect(Reflector<TolmoBannerMediation>& r) {
    // Keys are the names used in the data, so changing one here stops existing scene values from
    // reaching the member.
    r.field("_isEnabled", &TolmoBannerMediation::_isEnabled)
        .field("_position", &TolmoBannerMediation::_position)
        .field("_size", &TolmoBannerMediation::_size)
        .field("_adNetworkName", &TolmoBannerMediation::_adNetworkName);
}

void PlaceHolder::reflect(Reflector<PlaceHolder>& r) {
    r.field("_placeholderName", &PlaceHolder::_placeholderName).field("_adNetworkName", &PlaceHolder::_adNetworkName);
}

void TolmoInterstitialMediation::reflect(Reflector<TolmoInterstitialMediation>& r) {
    r.field("_placeHolder", &TolmoInterstitialMediation::_placeHolder);
}

void TolmoRewardedMediation::reflect(Reflector<TolmoRewardedMediation>& r) {
    r.field("_placeHolder", &TolmoRewardedMediation::_placeHolder);
}

void TolmoAdType::reflect(Reflector<TolmoAdType>& r) {
    r.field("_tolmoBannerMediation", &TolmoAdType::_tolmoBannerMediation)
        .field("_tolmoInterstitialMediation", &TolmoAdType::_tolmoInterstitialMediation)
        .field("_tolmoRewardedMediation", &TolmoAdType::_tolmoRewardedMediation);
}

void TolmoAdNetworkIDS::reflect(Reflector<TolmoAdNetworkIDS>& r) {
    using I = TolmoAdNetworkIDS;
    // Several keys differ from their members in more than the underscore, such as _ISAPPID for
    // isAppID, so neither can be derived from the other.
    r.field("_admobAppID", &I::_admobAppID)
        .field("_admobBannerID", &I::_admobBannerID)
        .field("_admobInterstitialID", &I::_admobInterstitialID)
        .field("_admobRewardedID", &I::_admobRewardedID)
        .field("_unityAppID", &I::_unityAppID)
        .field("_fbBannerID", &I::_fbBannerID)
        .field("_fbInterID", &I::_fbInterID)
        .field("_fbRewardedID", &I::_fbRewardedID)
        .field("_ISAPPID", &I::isAppID)
        .field("_AppLovinSDKKey", &I::appLovinSDKKey)
        .field("_VungleAppID", &I::vungleAppID)
        .field("_MopubBannerID", &I::mopubBannerID)
        .field("_MopubInterstitialID", &I::mopubInterstitialID)
        .field("_MopubRewardedID", &I::mopubRewardedID);
}

void TolmoAdsManager::reflect(Reflector<TolmoAdsManager>& r) {
    // The three flags are stored under names other than their members': _TestMode fills
    // inTestMode, for instance. The banner methods at the end are exposed by name, so a caller can
    // invoke them through reflection.
    r.field("_TolmoLogs", &TolmoAdsManager::tolmoLogs)
        .field("_AllEnabled", &TolmoAdsManager::allEnabled)
        .field("_TestMode", &TolmoAdsManager::inTestMode)
        .field("_tolmoAdType", &TolmoAdsManager::_tolmoAdType)
        .field("_tolmoAdNetworkIDS", &TolmoAdsManager::_tolmoAdNetworkIDS)
        .field("UnityAdRewardPlacement", &TolmoAdsManager::UnityAdRewardPlacement)
        .field("UnityAdVideoPlacement", &TolmoAdsManager::UnityAdVideoPlacement)
        .field("UnityAdBannerPlacement", &TolmoAdsManager::UnityAdBannerPlacement)
        .method("showBanner", &TolmoAdsManager::showBanner)
        .method("hideBanner", &TolmoAdsManager::hideBanner)
        .method("destroyBanner", &TolmoAdsManager::destroyBanner);
}

namespace suite {

void registerAdsTypes() { TypeRegistry::add<TolmoAdsManager>("TolmoAdsManager"); }

}  // namespace suite
}  // namespace cf
