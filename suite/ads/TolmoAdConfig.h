#pragma once
// The ads configuration as the ads manager holds it. Plain records: every apply of a document
// replaces whole records rather than editing the old ones.
#include <optional>
#include <string>
#include <vector>

#include "suite/plugins/TolmoTypes.h"

namespace cf {

class FieldAccess;
template <class T>
class Reflector;

struct TolmoBannerMediation {
    bool _isEnabled = false;
    BannerPosition _position = BannerPosition::Top;
    BannerSize _size = BannerSize::Banner;
    std::vector<AdNetworkName> _adNetworkName;  // only the first entry is ever used

    static void reflect(Reflector<TolmoBannerMediation>& r);
};

struct PlaceHolder {
    PlaceholderName _placeholderName = PlaceholderName::NONE;
    std::vector<AdNetworkName> _adNetworkName;  // most preferred first

    static void reflect(Reflector<PlaceHolder>& r);
};

struct TolmoInterstitialMediation {
    std::vector<PlaceHolder> _placeHolder;  // document order; lookups take the first match

    static void reflect(Reflector<TolmoInterstitialMediation>& r);
};

struct TolmoRewardedMediation {
    std::vector<PlaceHolder> _placeHolder;

    static void reflect(Reflector<TolmoRewardedMediation>& r);
};

struct TolmoAdType {
    TolmoBannerMediation _tolmoBannerMediation;
    TolmoInterstitialMediation _tolmoInterstitialMediation;
    TolmoRewardedMediation _tolmoRewardedMediation;

    static void reflect(Reflector<TolmoAdType>& r);
};

// An id without a value (a key the document did not have) is not the same as an empty id, though
// both count as empty when the networks are set up.
struct TolmoAdNetworkIDS {
    std::optional<std::string> _admobAppID;
    std::optional<std::string> _admobBannerID;
    std::optional<std::string> _admobInterstitialID;
    std::optional<std::string> _admobRewardedID;
    std::optional<std::string> _unityAppID;
    std::optional<std::string> _fbBannerID;
    std::optional<std::string> _fbInterID;
    std::optional<std::string> _fbRewardedID;
    std::optional<std::string> isAppID;
    std::optional<std::string> appLovinSDKKey;
    std::optional<std::string> vungleAppID;
    std::optional<std::string> mopubBannerID;
    std::optional<std::string> mopubInterstitialID;
    std::optional<std::string> mopubRewardedID;

    static void reflect(Reflector<TolmoAdNetworkIDS>& r);
};

inline bool isEmptyId(const std::optional<std::string>& id) { return !id || id->empty(); }

// The part of the ads manager that a configuration document writes. Before the first document is
// applied it holds the values set with the scene.
struct TolmoAdsSettings {
    bool tolmoLogs = true;
    bool allEnabled = false;
    bool inTestMode = false;
    TolmoAdType _tolmoAdType;
    TolmoAdNetworkIDS _tolmoAdNetworkIDS;
};

}  // namespace cf
