/*
 * Gives the texts of the ads configuration compile-time names, grouped by the level of the
 * document they belong to. TolmoUtils.cpp builds its network and position tables from these
 * constants, so editing one of those texts changes what its lookups accept. Placement names work
 * differently: that file spells them out again, and the two copies have to agree. Each constant is
 * a view of a string literal, which lasts for the whole run, so a copied view cannot dangle.
 */
#pragma once
// Key names of the ads configuration document and the name of its packaged copy. Keys are matched
// exactly, letter case included: the publisher's server files are written against these texts.
#include <string_view>

namespace cf::TolmoConstants {

// A bare name with neither folder nor extension, although the constant says PATH.
inline constexpr std::string_view FILE_PATH_ADSDATA = "AdsData";

// Top level.
inline constexpr std::string_view KEY_TolmoLogs = "TolmoLogs";
inline constexpr std::string_view KEY_AllEnabled = "AllEnabled";
inline constexpr std::string_view KEY_TestMode = "TestMode";
inline constexpr std::string_view KEY_AdIDs = "AdIDs";
// The text is in mixed case while the constant's name is in capitals. Matching uses the text, so
// "ADTYPE" in a document would be a different key.
inline constexpr std::string_view KEY_ADTYPE = "AdType";

// Inside "AdType".
inline constexpr std::string_view KEY_BanerAd = "BanerAd";
inline constexpr std::string_view KEY_Interstitial = "Interstitial";
inline constexpr std::string_view KEY_Rewarded = "Rewarded";
inline constexpr std::string_view KEY_Enabled = "Enabled";
inline constexpr std::string_view KEY_Position = "Position";
inline constexpr std::string_view KEY_Size = "Size";
inline constexpr std::string_view KEY_Network = "Network";
// Starts with a small letter, unlike the other keys of this group; "Placeholder" would be another
// key.
inline constexpr std::string_view KEY_placeholder = "placeholder";

// Inside "AdIDs".
inline constexpr std::string_view KEY_AdmobAppID = "AdmobAppID";
inline constexpr std::string_view KEY_AdmobBannerID = "AdmobBannerID";
inline constexpr std::string_view KEY_AdmobInterstitialID = "AdmobInterstitialID";
inline constexpr std::string_view KEY_AdmobRewardedID = "AdmobRewardedID";
inline constexpr std::string_view KEY_UnityAppID = "UnityAppID";
inline constexpr std::string_view KEY_FBBannerID = "FBBannerID";
// Shortened to "Inter", where the Admob and Mopub keys write "Interstitial" in full, so
// "FBInterstitialID" is not the same key.
inline constexpr std::string_view KEY_FBInterID = "FBInterID";
inline constexpr std::string_view KEY_FBRewardedID = "FBRewardedID";
inline constexpr std::string_view KEY_ISAPPID = "ISAPPID";
inline constexpr std::string_view KEY_AppLovinSDKKey = "AppLovinSDKKey";
inline constexpr std::string_view KEY_VungleAppID = "VungleAppID";  // defined, never read
inline constexpr std::string_view KEY_MopubBannerID = "MopubBannerID";
inline constexpr std::string_view KEY_MopubInterstitialID = "MopubInterstitialID";
inline constexpr std::string_view KEY_MopubRewardedID = "MopubRewardedID";

// Network names.
inline constexpr std::string_view KEY_Admob = "Admob";
inline constexpr std::string_view KEY_Unity = "Unity";
inline constexpr std::string_view KEY_TolmoAds = "TolmoAds";
// Has a small l in the middle, while the key "AppLovinSDKKey" has a capital one. A network written
// as "AppLovin" matches no row of kNetworks and comes out as NONE.
inline constexpr std::string_view KEY_Applovin = "Applovin";
inline constexpr std::string_view KEY_Facebook = "Facebook";
inline constexpr std::string_view KEY_IronSource = "IronSource";
inline constexpr std::string_view KEY_Vungle = "Vungle";  // reads as NONE
inline constexpr std::string_view KEY_Mopub = "Mopub";

// Banner positions and sizes.
inline constexpr std::string_view KEY_BannerPos_TopCentre = "TopCentre";
// The full British spelling is required. "BottomCenter" or plain "Bottom" matches no row of
// kPositions, and the fallback then gives Top.
inline constexpr std::string_view KEY_BannerPos_BottomCentre = "BottomCentre";
inline constexpr std::string_view KEY_BannerPos_TopLeft = "TopLeft";
inline constexpr std::string_view KEY_BannerPos_TopRight = "TopRight";
inline constexpr std::string_view KEY_BannerPos_BottomLeft = "BottomLeft";
inline constexpr std::string_view KEY_BannerPos_BottomRight = "BottomRight";
inline constexpr std::string_view KEY_BannerSize_Banner = "Banner";
inline constexpr std::string_view KEY_BannerSize_MediumRectangle = "MediumRectangle";
inline constexpr std::string_view KEY_BannerSize_IABBanner = "IABBanner";
inline constexpr std::string_view KEY_BannerSize_Leaderboard = "Leaderboard";
inline constexpr std::string_view KEY_BannerSize_SmartBanner = "SmartBanner";

// Placement names, one member of "placeholder" each.
inline constexpr std::string_view KEY_PHMainMenuPlay = "MainMenuPlay";
// Changing a placement text here does not change the lookup, which compares with the literals of
// kPlaceholderNames in TolmoUtils.cpp. Edit both together. The order of lines carries no meaning
// here, but in that table it decides the enumeration value.
inline constexpr std::string_view KEY_PHLvlSelectNext = "LvlSelectNext";
inline constexpr std::string_view KEY_PHItemSelectNext = "ItemSelectNext";
inline constexpr std::string_view KEY_PHGamePlayComplete = "GamePlayComplete";
inline constexpr std::string_view KEY_PHGamePlayFail = "GamePlayFail";
inline constexpr std::string_view KEY_PHSettingsBtn = "SettingsBtn";
inline constexpr std::string_view KEY_PHHomeBtn = "HomeBtn";
inline constexpr std::string_view KEY_PHRetryBtn = "RetryBtn";
inline constexpr std::string_view KEY_PHPauseBtn = "PauseBtn";
inline constexpr std::string_view KEY_PHLocation1 = "Location1";
inline constexpr std::string_view KEY_PHLocation2 = "Location2";
inline constexpr std::string_view KEY_PHLocation3 = "Location3";
inline constexpr std::string_view KEY_PHLocation4 = "Location4";
inline constexpr std::string_view KEY_PHMainMenuRewarded = "MainMenuRewarded";
// Says "Selection" where the placement "LvlSelectNext" says "Select"; "LvlSelectRewarded" would be
// looked up as NONE.
inline constexpr std::string_view KEY_PHLvlSelectionRewarded = "LvlSelectionRewarded";
inline constexpr std::string_view KEY_PHItemSelectionRewarded = "ItemSelectionRewarded";
inline constexpr std::string_view KEY_PHLvlRetryRewarded = "LvlRetryRewarded";
// Separate from "Location1": whole texts are compared, so the lookup gives value 17 for this one
// and 9 for the other.
inline constexpr std::string_view KEY_PHRewardedLocation1 = "RewardedLocation1";
inline constexpr std::string_view KEY_PHRewardedLocation2 = "RewardedLocation2";
inline constexpr std::string_view KEY_PHRewardedLocation3 = "RewardedLocation3";

// The publishers' servers are settings, not constants: see TolmoDomains (suite/plugins), which
// TolmoUtils::GetDomainStringFromEnum reads.

}  // namespace cf::TolmoConstants
