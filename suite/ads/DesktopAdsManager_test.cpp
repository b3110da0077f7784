// The ads manager on the desktop networks: real worker threads, real overlay, real time.
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "sdk/admob/DesktopAdMob.h"
#include "sdk/admob/DesktopAdOverlay.h"
#include "sdk/unityads/DesktopUnityAds.h"
#include "suite/ads/AdsTesting.h"

namespace cf {
namespace {

using namespace std::chrono_literals;
using testing::adsLine;

// The two placements list the networks in opposite order, so with both loaded the interstitial
// test plays through AdMob and the rewarded test through Unity.
constexpr const char* kDocument = R"({"TolmoLogs": true, "AllEnabled": true, "TestMode": true,
  "AdIDs": {"AdmobAppID": "a", "AdmobInterstitialID": "i", "AdmobRewardedID": "r", "UnityAppID": "u"},
  "AdType": {"BanerAd": {"Enabled": false},
    "Interstitial": {"placeholder": {"GamePlayComplete": {"Network": ["Admob", "Unity"]}}},
    "Rewarded": {"placeholder": {"LvlRetryRewarded": {"Network": ["Unity", "Admob"]}}}}})";

class DesktopAdsManagerTest : public testing::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        DesktopAdSettings::reset();
        DesktopAdSettings::setLoadDelay(5ms);
        DesktopAdSettings::setHeadless(true);
        // The base SetUp has just installed the scripted networks. Emptying the slots before a
        // manager is added makes its awake pick up the desktop ones.
        AdNetworks::reset();  // the desktop networks
    }
    void TearDown() override {
        DesktopAdSettings::reset();
        AdsTest::TearDown();
    }
    // Ticks frames until the condition holds or ten real seconds have passed, and returns false on
    // the timeout. A larger dt moves engine time ahead faster than the wall clock, at 0.25 four
    // frames to an engine second, but does not shorten waits counted in real time.
    bool pump(const std::function<bool()>& done, float dt = 1.f / 60.f) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame(dt);
            // Leaves the SDK worker threads time to run between frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool printed(const std::string& line) const {
        const std::vector<std::string> lines = log.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(DesktopAdsManagerTest, RewardedVideoPlaysInTheOverlayAndRewardsOnTheMainThread) {
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, kDocument);
    // The ready line appears once the SDK's event has gone through the inbox, so after it the
    // Unity placement can be shown.
    ASSERT_TRUE(pump([&] { return printed(adsLine("Unity ads: OnUnityAdsReady rewardedVideo")); }));

    std::vector<std::thread::id> calls;
    m.ShowRewardedVideo(PlaceholderName::LvlRetryRewarded,
                        [&calls](const std::string&, const std::string&) { calls.push_back(std::this_thread::get_id()); });
    ASSERT_NE(GameObject::find("AdOverlay"), nullptr);
    ASSERT_TRUE(pump([&] { return !calls.empty(); }, 0.25f));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::this_thread::get_id());
    EXPECT_TRUE(printed(adsLine("Unity Ads: OnUnityAdsDidFinish() rewardedVideoFinished")));
    // The overlay may still exist in the frame that delivers the reward; one more frame has to
    // clear it away.
    frame();
    EXPECT_EQ(GameObject::find("AdOverlay"), nullptr);
}

TEST_F(DesktopAdsManagerTest, HeadlessInterstitialClosesItselfAndIsReloaded) {
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, kDocument);
    ASSERT_TRUE(pump([&] { return m.AM_Interstitial && m.AM_Interstitial->isLoaded(); }));
    m.ShowInterstitial(PlaceholderName::GamePlayComplete);
    ASSERT_NE(GameObject::find("AdOverlay"), nullptr);
    // Showing uses up the loaded ad, which is why the reload below is needed.
    EXPECT_FALSE(m.AM_Interstitial->isLoaded());
    ASSERT_TRUE(pump([&] { return GameObject::find("AdOverlay") == nullptr; }, 0.25f));
    // The reload a real second after the show finds a new ad.
    ASSERT_TRUE(pump([&] { return m.AM_Interstitial->isLoaded(); }));
}

TEST_F(DesktopAdsManagerTest, NoFillMeansTheAlert) {
    // Set before the manager is configured, because configuring starts the loads that must fail.
    DesktopAdSettings::setFillRate(0.0);
    auto popup = std::make_shared<ScriptedNativePopup>();
    NativePopup::install(popup);
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, kDocument);
    ASSERT_TRUE(pump([&] { return printed(adsLine("HandleRewardedAdFailedToLoad event received with message: No fill")); }));
    // Neither Unity nor AdMob has an ad, so the walk runs off the end of the list into the alert,
    // and the reward callback must stay uncalled.
    m.ShowRewardedVideo(PlaceholderName::LvlRetryRewarded, [](const std::string&, const std::string&) { FAIL(); });
    EXPECT_THAT(popup->alerts(), ::testing::ElementsAre("Rewarded video not available, Try again later."));
    EXPECT_EQ(GameObject::find("AdOverlay"), nullptr);
}

}  // namespace
}  // namespace cf
