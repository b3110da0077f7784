/*
 * Turns a parsed configuration document into the plain records the ads manager holds. The readers
 * nest: readAdType calls readPlaceholders for the interstitial and rewarded parts, which calls
 * readNetworkList for each placeholder, and names become enums through TolmoUtils. No reader
 * reports an error; a member that is missing or of the wrong type ends as no value, an empty list
 * or a fallback enum. The two empty builders supply the records applied when ads are off.
 */
#include "suite/ads/AdsConfigApply.h"

#include "suite/ads/TolmoConstants.h"
#include "suite/ads/TolmoUtils.h"

namespace cf {

namespace K = TolmoConstants;

std::string_view className(AdsLogSource source) {
    switch (source) {
    case AdsLogSource::Manager: return "TolmoAdsManager";
    case AdsLogSource::ManagerObject: return "GameObject";
    case AdsLogSource::ServerController: return "AdMediationServerController";
    }
    // Reached only by a value outside the enumerators, since the switch has no default.
    return "TolmoAdsManager";
}

namespace detail {

bool documentFlag(const json::Value& doc, std::string_view key) { return doc.getFlag(key); }

// A flag counts as present when it has a text: a number where a flag belongs is read by its
// text, an array or an object reads as if the member were missing.
bool hasFlag(const json::Value& owner, std::string_view key) {
    const json::Value* v = owner.find(key);
    return v && v->text().has_value();
}

// Objects where an object belongs; anything else reads as missing.
const json::Value* findObject(const json::Value& owner, std::string_view key) {
    const json::Value* v = owner.find(key);
    return v && v->isObject() ? v : nullptr;
}

}  // namespace detail

TolmoAdNetworkIDS readAdIds(const json::Value& ids) {
    TolmoAdNetworkIDS r;
    r._admobAppID = ids.getText(K::KEY_AdmobAppID);
    r._admobBannerID = ids.getText(K::KEY_AdmobBannerID);
    r._admobInterstitialID = ids.getText(K::KEY_AdmobInterstitialID);
    r._admobRewardedID = ids.getText(K::KEY_AdmobRewardedID);
    r._unityAppID = ids.getText(K::KEY_UnityAppID);
    r._fbBannerID = ids.getText(K::KEY_FBBannerID);
    r._fbInterID = ids.getText(K::KEY_FBInterID);
    r._fbRewardedID = ids.getText(K::KEY_FBRewardedID);
    r.isAppID = ids.getText(K::KEY_ISAPPID);
    r.appLovinSDKKey = ids.getText(K::KEY_AppLovinSDKKey);
    r.mopubBannerID = ids.getText(K::KEY_MopubBannerID);
    r.mopubInterstitialID = ids.getText(K::KEY_MopubInterstitialID);
    r.mopubRewardedID = ids.getText(K::KEY_MopubRewardedID);
    // "VungleAppID" is never read: vungleAppID keeps no value.
    return r;
}

std::vector<AdNetworkName> readNetworkList(const json::Value& owner) {
    std::vector<AdNetworkName> out;
    // An unknown name stays in the list as NONE instead of being dropped, so the order of
    // preference keeps its positions: ["Vungle", "Mopub"] gives {NONE, MOPUB}.
    for (const json::Value& entry : owner.getArray(K::KEY_Network).array())
        out.push_back(TolmoUtils::GetNetworkNameEnumFromString(entry.text()));
    return out;
}

std::vector<PlaceHolder> readPlaceholders(const json::Value& mediation) {
    std::vector<PlaceHolder> out;
    // A name that occurs twice gives two entries in document order. The manager's lookup stops at
    // the first match, so the second is stored but not reached.
    for (const auto& [name, value] : mediation.getObject(K::KEY_placeholder).members()) {
        PlaceHolder p;
        p._placeholderName = TolmoUtils::GetPlaceholderNameEnumFromString(name);
        p._adNetworkName = readNetworkList(value);
        out.push_back(std::move(p));
    }
    return out;
}

TolmoAdType readAdType(const json::Value& adType) {
    TolmoAdType t;
    const json::Value& banner = adType.getObject(K::KEY_BanerAd);
    t._tolmoBannerMediation._isEnabled = banner.getFlag(K::KEY_Enabled);
    t._tolmoBannerMediation._position = TolmoUtils::GetBannerPositionEnumFromString(banner.getText(K::KEY_Position));
    t._tolmoBannerMediation._size = TolmoUtils::GetBannerSizeEnumFromString(banner.getText(K::KEY_Size));
    t._tolmoBannerMediation._adNetworkName = readNetworkList(banner);
    t._tolmoInterstitialMediation._placeHolder = readPlaceholders(adType.getObject(K::KEY_Interstitial));
    t._tolmoRewardedMediation._placeHolder = readPlaceholders(adType.getObject(K::KEY_Rewarded));
    return t;
}

TolmoAdNetworkIDS emptyAdIds() {
    TolmoAdNetworkIDS ids;
    // Unlike a default-constructed record, these ids hold an empty string rather than no value. An
    // id field added to the record needs a place in this list too if it is to follow suit.
    for (std::optional<std::string>* id :
         {&ids._admobAppID, &ids._admobBannerID, &ids._admobInterstitialID, &ids._admobRewardedID,
          &ids._unityAppID, &ids._fbBannerID, &ids._fbInterID, &ids._fbRewardedID, &ids.isAppID,
          &ids.appLovinSDKKey, &ids.mopubBannerID, &ids.mopubInterstitialID, &ids.mopubRewardedID})
        *id = std::string();
    return ids;  // vungleAppID keeps no value
}

TolmoAdType emptyAdType() {
    TolmoAdType type;
    type._tolmoBannerMediation._isEnabled = false;
    type._tolmoBannerMediation._position = BannerPosition::Top;
    // The record's own default is Banner, so the zero has to be written here. It has no AdMob
    // counterpart: the size conversion in TolmoUtils returns no value for it.
    type._tolmoBannerMediation._size = static_cast<BannerSize>(0);  // deliberately no size at all
    return type;
}

}  // namespace cf
