#pragma once
// Text-to-enumeration conversions of the ads document, the enumeration names used in log lines,
// the publisher base addresses and the banner mappings to AdMob's own values.
#include <optional>
#include <string>
#include <string_view>

#include "sdk/admob/AdMob.h"
#include "suite/plugins/TolmoTypes.h"

namespace cf {

class TolmoUtils {
public:
    // "Admob", "Unity", "TolmoAds", "Applovin", "Facebook", "IronSource", "Mopub"; anything else,
    // "Vungle" and a missing value included, is NONE.
    static AdNetworkName GetNetworkNameEnumFromString(const std::optional<std::string>& text);
    // The twenty placement names; anything else is NONE. Letter case counts.
    static PlaceholderName GetPlaceholderNameEnumFromString(std::string_view text);
    // "TopCentre", "BottomCentre", "TopLeft", "TopRight", "BottomLeft", "BottomRight"; anything
    // else, a missing value included, is Top.
    static BannerPosition GetBannerPositionEnumFromString(const std::optional<std::string>& text);
    // Every text, a missing one included, gives Banner: the document cannot choose a size.
    static BannerSize GetBannerSizeEnumFromString(const std::optional<std::string>& text);

    // The server base address of a domain, ending in "/"; empty for NONE and unknown values. The
    // addresses are settings of TolmoDomains (--config-base replaces them for local servers).
    static std::string GetDomainStringFromEnum(DomainName domain);

    static std::optional<AdMobAdSize> GetAdmobBannerSizeFromTolmoBannerSize(BannerSize size);
    static AdMobAdPosition GetAdmobBannerPosFromTolmoBannerPos(BannerPosition position);
};

}  // namespace cf
