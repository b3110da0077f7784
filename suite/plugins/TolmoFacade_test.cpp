#include "suite/plugins/TolmoFacade.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "suite/plugins/registerPluginTypes.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

TEST(TolmoFacade, AdsCallsReachTheRegisteredManagerWithTheCallersCallback) {
    Engine engine;
    auto& ads = testing::addAdsManager(false);
    TolmoFacade::ShowInterstitial(PlaceholderName::GamePlayComplete);
    std::vector<std::string> got;
    TolmoFacade::ShowRewardedVideo(PlaceholderName::LvlRetryRewarded,
                                   [&](const std::string& state, const std::string& tag) { got = {state, tag}; });
    TolmoFacade::showBanner();
    TolmoFacade::hideBanner();
    TolmoFacade::destroyBanner();

    EXPECT_EQ(ads.interstitials, std::vector<PlaceholderName>{PlaceholderName::GamePlayComplete});
    EXPECT_EQ(ads.rewarded, std::vector<PlaceholderName>{PlaceholderName::LvlRetryRewarded});
    // Show, hide and destroy share one counter, so this proves three calls arrived but not which
    // ones.
    EXPECT_EQ(ads.bannerCalls, 3);
    ASSERT_TRUE(ads.callback);
    // Plays the manager's part by firing the stored callback; `got` is captured by reference and
    // is still alive here.
    ads.callback(kRewardedAdState, kRewardedAdTag);
    // The strings are spelled out so that a changed constant fails the test.
    EXPECT_EQ(got, (std::vector<std::string>{"incentivized_result_complete", "Tolmo_rewardedReceiveReward"}));
}

TEST(TolmoFacade, WithoutASuiteEveryCallReturnsQuietly) {
    Log::Capture log;
    // No engine at all (a tool, or a test of game code): nothing to find, nothing happens.
    TolmoFacade::ShowInterstitial(PlaceholderName::MainMenuPlay);
    TolmoFacade::ShowRewardedVideo(PlaceholderName::MainMenuRewarded, [](const std::string&, const std::string&) {
        FAIL() << "no reward without an ads manager";
    });
    TolmoFacade::showBanner();
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::PlayBtn);
    // From here an engine exists but holds no managers, so the lookups have something to search
    // and must still find nothing.
    Engine engine;
    TolmoFacade::ShowInterstitial(PlaceholderName::MainMenuPlay);
    TolmoFacade::LogEvent("x");
    EXPECT_TRUE(log.lines().empty());  // with no ads manager the gate is shut
}

}  // namespace
}  // namespace cf
