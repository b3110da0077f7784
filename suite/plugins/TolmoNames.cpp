/*
 * Turns the suite's enumeration values into fixed text, with one overload per enumeration. Four
 * overloads pick the text with a switch, while the placeholder one indexes a table by the value's
 * number. The returned views point at string literals, so callers may hold them for as long as the
 * program runs.
 */
#include "suite/plugins/TolmoNames.h"

#include <array>

namespace cf {

std::string_view tolmoName(DomainName v) {
    switch (v) {
    case DomainName::NONE: return "NONE";
    case DomainName::BRISOMAR_DOT_COM: return "BRISOMAR_DOT_COM";
    case DomainName::OSKELLA_DOT_COM: return "OSKELLA_DOT_COM";
    case DomainName::PRUNDEL_DOT_COM: return "PRUNDEL_DOT_COM";
    case DomainName::TAVISTRO_DOT_COM: return "TAVISTRO_DOT_COM";
    }
    // Reached when a number outside the enumeration was cast to it, such as 9. The switch has no
    // default label, so a compiler that checks enumeration switches can report an enumerator left
    // out.
    return "NONE";
}

std::string_view tolmoName(AdNetworkName v) {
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

std::string_view tolmoName(PlaceholderName v) {
    // An entry's position is its enumerator's value, so the order must follow PlaceholderName:
    // MainMenuPlay is 0 and RewardedLocation3 is 19. Swapping two entries would misname both
    // without any error.
    static constexpr std::array<std::string_view, 20> names = {
        "MainMenuPlay",     "LvlSelectNext",        "ItemSelectNext",        "GamePlayComplete",
        "GamePlayFail",     "SettingsBtn",          "HomeBtn",               "RetryBtn",
        "PauseBtn",         "Location1",            "Location2",             "Location3",
        "Location4",        "MainMenuRewarded",     "LvlSelectionRewarded",  "ItemSelectionRewarded",
        "LvlRetryRewarded", "RewardedLocation1",    "RewardedLocation2",     "RewardedLocation3",
    };
    const int i = static_cast<int>(v);
    // The lower bound catches NONE, which is -1, and the upper one catches 20 and above. RetryBtn
    // is 7 and reads names[7].
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "NONE";
}

std::string_view tolmoName(BannerPosition v) {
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

std::string_view tolmoName(BannerSize v) {
    switch (v) {
    case BannerSize::NONE: return "NONE";
    case BannerSize::Banner: return "Banner";
    case BannerSize::MediumRectangle: return "MediumRectangle";
    case BannerSize::IABBanner: return "IABBanner";
    case BannerSize::Leaderboard: return "Leaderboard";
    case BannerSize::SmartBanner: return "SmartBanner";
    }
    // A zero-initialised BannerSize ends here, since no enumerator has the value 0.
    return "NONE";
}

}  // namespace cf
