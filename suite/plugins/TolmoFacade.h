#pragma once
// What game code calls to reach the suite. Every call returns at once and never fails: a missing
// manager only means nothing happens (and, for analytics, an error line through the log gate).
//
//   TolmoFacade::ShowInterstitial(PlaceholderName::GamePlayComplete);
//   TolmoFacade::ShowRewardedVideo(PlaceholderName::LvlRetryRewarded,
//       [](const std::string& state, const std::string&) { if (state == kRewardedAdState) ... });
//   TolmoFacade::LogEvent(TolmoAnalyticsEvent::LevelPlay, level);
//
// The reward callback runs later, on the main thread, and only when a reward was earned.
#include <string_view>

#include "suite/plugins/TolmoTypes.h"

namespace cf {

struct TolmoFacade {
    static void ShowInterstitial(PlaceholderName placeholderName);
    static void ShowRewardedVideo(PlaceholderName placeholderName, OnRewardedComplete rewardedcallback);
    static void showBanner();
    static void hideBanner();
    static void destroyBanner();
    // Gameplay screens keep the cross-promotion icons out of the way; nothing without a client.
    static void HideCrossPromotionIcons();
    // The icons as laid out for one screen (hidden first, so a screen change starts them afresh).
    static void ShowCrossPromotionIcons(CrossPromotionScreen screen);
    // The splash controller's "new games" overlay over the menus, and off over gameplay screens.
    static void ShowNewGames(bool on);
    static void HideSplashOverlay();

    // Whether the analytics manager is there: optional events are skipped quietly without it,
    // where LogEvent would report the missing splash scene.
    static bool HasAnalytics();

    static void LogEvent(std::string_view EventName);
    static void LogEvent(TolmoAnalyticsEvent event);
    static void LogEvent(TolmoAnalyticsEvent event, int number);
};

}  // namespace cf
