#pragma once
// The enumerations and the callback type that cross the suite's façade. Their numeric values are
// fixed: scene files and the configuration documents name them.
#include <functional>
#include <string>

namespace cf {

// The screens whose cross-promotion icon layout the game asks for.
enum class CrossPromotionScreen { MainMenu, Loading };

enum class DomainName { NONE = 0, BRISOMAR_DOT_COM = 1, OSKELLA_DOT_COM = 2, PRUNDEL_DOT_COM = 3, TAVISTRO_DOT_COM = 4 };

enum class AdNetworkName {
    NONE = -1, ADMOB = 0, UNITY = 1, TOLMOADS = 2, APPLOVIN = 3, FACEBOOK = 4, IRONSOURCE = 5, VUNGLE = 6, MOPUB = 7
};

enum class PlaceholderName {
    NONE = -1,
    MainMenuPlay = 0, LvlSelectNext = 1, ItemSelectNext = 2, GamePlayComplete = 3, GamePlayFail = 4,
    SettingsBtn = 5, HomeBtn = 6, RetryBtn = 7, PauseBtn = 8, Location1 = 9, Location2 = 10,
    Location3 = 11, Location4 = 12,
    MainMenuRewarded = 13, LvlSelectionRewarded = 14, ItemSelectionRewarded = 15, LvlRetryRewarded = 16,
    RewardedLocation1 = 17, RewardedLocation2 = 18, RewardedLocation3 = 19
};

enum class BannerPosition { NONE = -1, Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// There is no value 0.
enum class BannerSize { NONE = -1, Banner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, SmartBanner = 5 };

enum class TolmoAnalyticsEvent {
    DomainName, VersionNo, GameLaunch, PlayBtn, SettingsBtn, RateUsBtn, RateUsInGame, RateUsYes, RateUsNo,
    MoreGamesBtn, ExitBtn, HelpBtn, ShopOpen, WatchVideoUnlockLvl, WatchVideoEarnCoins, PlayerPurchased,
    PlayerSelect, VehiclePurchased, VehicleSelect, WeaponPurchased, WeaponSelect, ToolPurchased, ToolSelect,
    ItemPurchased, ItemSelect, LevelPlay, LevelFailed, LevelComplete, GameModeSelected, OnApplicationPause,
    OnApplicationResume, OnApplicationQuit
};

// Invoked only when a reward was earned, always with ("incentivized_result_complete",
// "Tolmo_rewardedReceiveReward"), later and on the main thread.
using OnRewardedComplete = std::function<void(const std::string& adState, const std::string& adTag)>;

inline constexpr const char* kRewardedAdState = "incentivized_result_complete";
inline constexpr const char* kRewardedAdTag = "Tolmo_rewardedReceiveReward";

}  // namespace cf
