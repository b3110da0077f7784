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

    static void LogEvent(std::string_view EventName);
    static void LogEvent(TolmoAnalyticsEvent event);
    static void LogEvent(TolmoAnalyticsEvent event, int number);
};

}  // namespace cf
