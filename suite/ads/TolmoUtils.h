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

    // The server base address of a domain, ending in "/"; empty for NONE and unknown values.
    static std::string GetDomainStringFromEnum(DomainName domain);

    static std::optional<AdMobAdSize> GetAdmobBannerSizeFromTolmoBannerSize(BannerSize size);
    static AdMobAdPosition GetAdmobBannerPosFromTolmoBannerPos(BannerPosition position);
};

// Enumeration names as they appear in log lines ("MainMenuPlay", "ADMOB", "BRISOMAR_DOT_COM").
std::string_view enumName(AdNetworkName v);
std::string_view enumName(PlaceholderName v);
std::string_view enumName(DomainName v);
std::string_view enumName(BannerPosition v);
std::string_view enumName(BannerSize v);

// The publisher base addresses are settings. Each built-in address can be replaced by another
// https address ending in "/"; a local server for every domain (but NONE) can be put in front of
// them all with setConfigBase (the --config-base option), which also takes http.
class PublisherAddresses {
public:
    // Refuses (with an error line, keeping the old value) anything but an absolute https
    // address ending in "/". NONE has no address and cannot get one.
    static bool set(DomainName domain, std::string_view url);
    // http or https with a host; a missing final "/" is added. An empty text removes the
    // override. Refused input keeps the old value and writes an error line.
    static bool setConfigBase(std::string_view url);
    static const std::optional<std::string>& configBase();
    static std::string get(DomainName domain);
    static void reset();  // built-in addresses, no override
};

}  // namespace cf
