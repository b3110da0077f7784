/*
 * Turns texts of the ads document into enumeration values and banner values into AdMob's own. Each
 * table-driven lookup scans a small constant array for an exact match and falls back to a fixed
 * value, so bad input never raises an error here. The functions keep no state between calls and
 * need no order. A banner position passes through two of them: text to BannerPosition, then
 * BannerPosition to AdMobAdPosition.
 */
#include "suite/ads/TolmoUtils.h"

#include <array>
#include <utility>

#include "suite/ads/TolmoConstants.h"
#include "suite/plugins/TolmoDomains.h"

namespace cf {

namespace {

// Row order does not matter because the names differ, but the count must equal the number of rows.
// A larger count would leave a row with an empty name, which an empty text would match.
constexpr std::array<std::pair<std::string_view, AdNetworkName>, 7> kNetworks{{
    {TolmoConstants::KEY_Admob, AdNetworkName::ADMOB},
    {TolmoConstants::KEY_Unity, AdNetworkName::UNITY},
    {TolmoConstants::KEY_TolmoAds, AdNetworkName::TOLMOADS},
    {TolmoConstants::KEY_Applovin, AdNetworkName::APPLOVIN},
    {TolmoConstants::KEY_Facebook, AdNetworkName::FACEBOOK},
    {TolmoConstants::KEY_IronSource, AdNetworkName::IRONSOURCE},
    {TolmoConstants::KEY_Mopub, AdNetworkName::MOPUB},
}};

// The index of a name is its enumeration value: "GamePlayFail" is at index 4 and becomes
// PlaceholderName 4. The order must therefore follow PlaceholderName from zero, and a name
// inserted in the middle shifts all those after it.
constexpr std::array<std::string_view, 20> kPlaceholderNames{
    "MainMenuPlay", "LvlSelectNext", "ItemSelectNext", "GamePlayComplete", "GamePlayFail",
    "SettingsBtn", "HomeBtn", "RetryBtn", "PauseBtn", "Location1", "Location2", "Location3",
    "Location4", "MainMenuRewarded", "LvlSelectionRewarded", "ItemSelectionRewarded",
    "LvlRetryRewarded", "RewardedLocation1", "RewardedLocation2", "RewardedLocation3"};

constexpr std::array<std::pair<std::string_view, BannerPosition>, 6> kPositions{{
    {TolmoConstants::KEY_BannerPos_TopCentre, BannerPosition::Top},
    {TolmoConstants::KEY_BannerPos_BottomCentre, BannerPosition::Bottom},
    {TolmoConstants::KEY_BannerPos_TopLeft, BannerPosition::TopLeft},
    {TolmoConstants::KEY_BannerPos_TopRight, BannerPosition::TopRight},
    {TolmoConstants::KEY_BannerPos_BottomLeft, BannerPosition::BottomLeft},
    {TolmoConstants::KEY_BannerPos_BottomRight, BannerPosition::BottomRight},
}};

}  // namespace

AdNetworkName TolmoUtils::GetNetworkNameEnumFromString(const std::optional<std::string>& text) {
    // Has to come before the loop, since dereferencing an empty optional is undefined.
    if (!text) return AdNetworkName::NONE;
    for (const auto& [name, value] : kNetworks)
        if (*text == name) return value;
    return AdNetworkName::NONE;
}

PlaceholderName TolmoUtils::GetPlaceholderNameEnumFromString(std::string_view text) {
    for (std::size_t i = 0; i < kPlaceholderNames.size(); ++i)
        if (text == kPlaceholderNames[i]) return static_cast<PlaceholderName>(i);
    return PlaceholderName::NONE;
}

BannerPosition TolmoUtils::GetBannerPositionEnumFromString(const std::optional<std::string>& text) {
    if (text)
        for (const auto& [name, value] : kPositions)
            if (*text == name) return value;
    return BannerPosition::Top;
}

BannerSize TolmoUtils::GetBannerSizeEnumFromString(const std::optional<std::string>&) {
    return BannerSize::Banner;
}

std::string TolmoUtils::GetDomainStringFromEnum(DomainName domain) { return TolmoDomains::baseAddress(domain); }

// An empty result means the value is none of the five sizes, so callers must test it before use.
std::optional<AdMobAdSize> TolmoUtils::GetAdmobBannerSizeFromTolmoBannerSize(BannerSize size) {
    switch (size) {
    case BannerSize::Banner: return AdMobAdSize::Banner;
    case BannerSize::MediumRectangle: return AdMobAdSize::MediumRectangle;
    case BannerSize::IABBanner: return AdMobAdSize::IABBanner;
    case BannerSize::Leaderboard: return AdMobAdSize::Leaderboard;
    case BannerSize::SmartBanner: return AdMobAdSize::SmartBanner;
    default: return std::nullopt;
    }
}

AdMobAdPosition TolmoUtils::GetAdmobBannerPosFromTolmoBannerPos(BannerPosition position) {
    switch (position) {
    case BannerPosition::Top: return AdMobAdPosition::Top;
    case BannerPosition::Bottom: return AdMobAdPosition::Bottom;
    case BannerPosition::TopLeft: return AdMobAdPosition::TopLeft;
    case BannerPosition::TopRight: return AdMobAdPosition::TopRight;
    case BannerPosition::BottomLeft: return AdMobAdPosition::BottomLeft;
    case BannerPosition::BottomRight: return AdMobAdPosition::BottomRight;
    // A value outside the six named ones lands at TopRight, whereas an unknown text lands at Top.
    // Values from GetBannerPositionEnumFromString do not get here, as it returns just those six.
    default: return AdMobAdPosition::TopRight;
    }
}

}  // namespace cf
