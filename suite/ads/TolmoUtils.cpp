#include "suite/ads/TolmoUtils.h"

#include <array>
#include <utility>

#include "engine/platform/Log.h"
#include "suite/ads/TolmoConstants.h"

namespace cf {

namespace {

constexpr std::array<std::pair<std::string_view, AdNetworkName>, 7> kNetworks{{
    {TolmoConstants::KEY_Admob, AdNetworkName::ADMOB},
    {TolmoConstants::KEY_Unity, AdNetworkName::UNITY},
    {TolmoConstants::KEY_TolmoAds, AdNetworkName::TOLMOADS},
    {TolmoConstants::KEY_Applovin, AdNetworkName::APPLOVIN},
    {TolmoConstants::KEY_Facebook, AdNetworkName::FACEBOOK},
    {TolmoConstants::KEY_IronSource, AdNetworkName::IRONSOURCE},
    {TolmoConstants::KEY_Mopub, AdNetworkName::MOPUB},
}};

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

struct AddressState {
    std::array<std::string, 5> addresses{"",
                                         std::string(TolmoConstants::KEY_BRISOMAR_DOT_COM),
                                         std::string(TolmoConstants::KEY_OSKELLA_DOT_COM),
                                         std::string(TolmoConstants::KEY_PRUNDEL_DOT_COM),
                                         std::string(TolmoConstants::KEY_TAVISTRO_DOT_COM)};
    std::optional<std::string> configBase;
};

AddressState& addressState() {
    static AddressState state;
    return state;
}

int domainIndex(DomainName d) {
    const int i = static_cast<int>(d);
    return i >= 1 && i <= 4 ? i : -1;
}

// An absolute address with one of the allowed schemes and a host made of visible characters.
bool isWebAddress(std::string_view url, bool allowHttp) {
    std::string_view rest;
    if (url.starts_with("https://")) rest = url.substr(8);
    else if (allowHttp && url.starts_with("http://")) rest = url.substr(7);
    else return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty()) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

AdNetworkName TolmoUtils::GetNetworkNameEnumFromString(const std::optional<std::string>& text) {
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

std::string TolmoUtils::GetDomainStringFromEnum(DomainName domain) { return PublisherAddresses::get(domain); }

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
    default: return AdMobAdPosition::TopRight;
    }
}

std::string_view enumName(AdNetworkName v) {
    switch (v) {
    case AdNetworkName::NONE: return "NONE";
    case AdNetworkName::ADMOB: return "ADMOB";
    case AdNetworkName::UNITY: return "UNITY";
    case AdNetworkName::TOLMOADS: return "TOLMOADS";
    case AdNetworkName::APPLOVIN: return "APPLOVIN";
    case AdNetworkName::FACEBOOK: return "FACEBOOK";
    case AdNetworkName::IRONSOURCE: return "IRONSOURCE";
    case AdNetworkName::VUNGLE: return "VUNGLE";
    case AdNetworkName::MOPUB: return "MOPUB";
    }
    return "NONE";
}

std::string_view enumName(PlaceholderName v) {
    const int i = static_cast<int>(v);
    if (i >= 0 && i < static_cast<int>(kPlaceholderNames.size())) return kPlaceholderNames[static_cast<std::size_t>(i)];
    return "NONE";
}

std::string_view enumName(DomainName v) {
    switch (v) {
    case DomainName::NONE: return "NONE";
    case DomainName::BRISOMAR_DOT_COM: return "BRISOMAR_DOT_COM";
    case DomainName::OSKELLA_DOT_COM: return "OSKELLA_DOT_COM";
    case DomainName::PRUNDEL_DOT_COM: return "PRUNDEL_DOT_COM";
    case DomainName::TAVISTRO_DOT_COM: return "TAVISTRO_DOT_COM";
    }
    return "NONE";
}

std::string_view enumName(BannerPosition v) {
    switch (v) {
    case BannerPosition::NONE: return "NONE";
    case BannerPosition::Top: return "Top";
    case BannerPosition::Bottom: return "Bottom";
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomRight: return "BottomRight";
    case BannerPosition::Center: return "Center";
    }
    return "NONE";
}

std::string_view enumName(BannerSize v) {
    switch (v) {
    case BannerSize::NONE: return "NONE";
    case BannerSize::Banner: return "Banner";
    case BannerSize::MediumRectangle: return "MediumRectangle";
    case BannerSize::IABBanner: return "IABBanner";
    case BannerSize::Leaderboard: return "Leaderboard";
    case BannerSize::SmartBanner: return "SmartBanner";
    }
    return "NONE";
}

bool PublisherAddresses::set(DomainName domain, std::string_view url) {
    const int i = domainIndex(domain);
    if (i < 0) {
        Log::error("Publisher address: the domain " + std::string(enumName(domain)) + " has no address");
        return false;
    }
    if (!isWebAddress(url, false) || !url.ends_with('/')) {
        Log::error("Publisher address refused (an https address ending in \"/\" is needed): " + std::string(url));
        return false;
    }
    addressState().addresses[static_cast<std::size_t>(i)] = std::string(url);
    return true;
}

bool PublisherAddresses::setConfigBase(std::string_view url) {
    if (url.empty()) {
        addressState().configBase.reset();
        return true;
    }
    if (!isWebAddress(url, true)) {
        Log::error("--config-base refused (an http or https address is needed): " + std::string(url));
        return false;
    }
    std::string base(url);
    if (!base.ends_with('/')) base += '/';
    addressState().configBase = std::move(base);
    return true;
}

const std::optional<std::string>& PublisherAddresses::configBase() { return addressState().configBase; }

std::string PublisherAddresses::get(DomainName domain) {
    const int i = domainIndex(domain);
    if (i < 0) return {};
    const AddressState& s = addressState();
    return s.configBase ? *s.configBase : s.addresses[static_cast<std::size_t>(i)];
}

void PublisherAddresses::reset() { addressState() = AddressState{}; }

}  // namespace cf
