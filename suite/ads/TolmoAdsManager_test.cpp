#include "suite/ads/TolmoAdsManager.h"

#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "suite/ads/AdsTesting.h"
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"

namespace cf {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::adsError;
using testing::adsLine;

// The four ids differ from one another and from the manager's sample ids, so a mixed-up unit, or a
// sample id used outside test mode, fails the comparison.
constexpr const char* kAppId = "ca-app-pub-1111111111111111~2222222222";
constexpr const char* kBannerId = "ca-app-pub-1111111111111111/3333333333";
constexpr const char* kInterId = "ca-app-pub-1111111111111111/4444444444";
constexpr const char* kRewardId = "ca-app-pub-1111111111111111/5555555555";

// Builds the configuration text. The arguments are pasted in as raw JSON, so a network list needs
// its brackets and quotes, and test mode is the bare word true or false. The placement lists are
// fixed, and the expected log lines of the walk tests follow their order.
std::string document(std::string_view bannerNetwork = R"(["Admob"])", std::string_view testMode = "false",
                     std::string_view ids = "") {
    // Empty `ids` selects the full block with all five ids. Anything else replaces the whole
    // object, so a key left out of it is absent from the document and does not fall back to the
    // constants above.
    std::string idBlock = ids.empty() ? std::string(R"({"AdmobAppID": ")") + kAppId + R"(", "AdmobBannerID": ")" +
                                            kBannerId + R"(", "AdmobInterstitialID": ")" + kInterId +
                                            R"(", "AdmobRewardedID": ")" + kRewardId + R"(", "UnityAppID": "1234567"})"
                                      : std::string(ids);
    return std::string(R"({"TolmoLogs": true, "AllEnabled": true, "TestMode": )") + std::string(testMode) +
           R"(, "AdIDs": )" + idBlock + R"(, "AdType": {
      "BanerAd": {"Enabled": true, "Position": "BottomCentre", "Size": "Banner", "Network": )" +
           std::string(bannerNetwork) + R"(},
      "Interstitial": {"placeholder": {
          "MainMenuPlay": {"Network": ["Applovin", "Admob"]},
          "LvlSelectNext": {"Network": ["TolmoAds"]},
          "GamePlayComplete": {"Network": ["Unity", "Vungle", "Facebook"]}}},
      "Rewarded": {"placeholder": {
          "LvlSelectionRewarded": {"Network": ["Unity", "TolmoAds", "Admob"]},
          "MainMenuRewarded": {"Network": ["Facebook"]},
          "LvlRetryRewarded": {"Network": ["Admob", "Unity"]},
          "ItemSelectionRewarded": {"Network": ["IronSource", "Unity"]}}}}})";
}

// Records reward callbacks. `calls` and `threads` grow together, so the same index in both
// describes the same call.
struct Rewards {
    std::vector<std::pair<std::string, std::string>> calls;
    std::vector<std::thread::id> threads;
    OnRewardedComplete callback() {
        // The lambda holds a plain pointer to this object, and the manager keeps the callback
        // after the show call returns. The Rewards object must therefore outlive every frame in
        // which a reward could still be delivered.
        return [this](const std::string& state, const std::string& tag) {
            calls.emplace_back(state, tag);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

using AdsManagerTest = testing::AdsTest;

TEST_F(AdsManagerTest, WithoutDomainNothingIsFetchedAndNetworksStayIdle) {
    TolmoAdsManager& m = addManager();
    EXPECT_EQ(TolmoAdsManager::Instance(), &m);
    frames(3);
    // Logging is on although no document was applied, so the switch does not depend on the
    // configuration having arrived.
    EXPECT_TRUE(m.tolmoLogs);
    const std::vector<std::string> lines = takeLines();
    EXPECT_THAT(lines, Contains("E TolmoLogsManager: AdMediationServerController: Dear Developer Select Domain "
                                "Name For Cross Promotion"));
    EXPECT_THAT(lines, Not(Contains(::testing::HasSubstr("jsonString: "))));  // nor the packaged copy
    EXPECT_FALSE(m.allEnabled);
    EXPECT_FALSE(admob->isInitialized());
    EXPECT_TRUE(unity->initializations().empty());
}

TEST_F(AdsManagerTest, SecondManagerRemovesItselfAndLeavesTheFirstRegistered) {
    TolmoAdsManager& first = addManager("First");
    // The Ref turns false once its component is gone, so the test can ask about the second manager
    // after its removal without touching a dead object.
    Ref<TolmoAdsManager> second(&addManager("Second"));
    frames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(TolmoAdsManager::Instance(), &first);
    // Only the first one went for its document.
    int downloads = 0;
    // The missing domain is reported when a manager goes for its document, so the number of these
    // lines tells how many managers tried. Two would mean that the duplicate had started work
    // before removing itself.
    for (const std::string& l : takeLines())
        if (l.find("Dear Developer Select Domain Name") != std::string::npos) ++downloads;
    EXPECT_EQ(downloads, 1);
}

// Admob heads the banner list here, so AdMob gets the banner and Unity Ads merely logs that it is
// not first. The load counts of one are the baseline for the reload tests further down.
TEST_F(AdsManagerTest, ConfigurationSetsUpAdMobAndUnityAds) {
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, document());
    EXPECT_THAT(admob->initializedAppIds(), ElementsAre(kAppId));
    ASSERT_NE(admob->lastBanner(), nullptr);
    EXPECT_EQ(admob->lastBanner()->adUnitId(), kBannerId);
    EXPECT_EQ(admob->lastBanner()->size(), AdMobAdSize::Banner);
    EXPECT_EQ(admob->lastBanner()->position(), AdMobAdPosition::Bottom);
    EXPECT_EQ(admob->lastBanner()->loadCount(), 1);
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::ADMOB);
    ASSERT_NE(admob->lastInterstitial(), nullptr);
    EXPECT_EQ(admob->lastInterstitial()->loadCount(), 1);
    ASSERT_NE(admob->lastRewardedAd(), nullptr);
    EXPECT_EQ(admob->lastRewardedAd()->adUnitId(), kRewardId);
    EXPECT_EQ(admob->lastRewardedAd()->loadCount(), 1);
    ASSERT_EQ(unity->initializations().size(), 1u);
    EXPECT_EQ(unity->initializations()[0].gameId, "1234567");
    EXPECT_FALSE(unity->initializations()[0].testMode);
    // Setup loads the interstitial placement first and the rewarded one second. This list keeps
    // growing, so later tests expect these two entries ahead of any reload.
    EXPECT_THAT(unity->loads(), ElementsAre("video", "rewardedVideo"));
    EXPECT_THAT(unity->bannerLoads(), IsEmpty());
    EXPECT_THAT(takeLines(), Contains(adsLine("Unity Banner Ad not at No.1 in list")));
}

TEST_F(AdsManagerTest, TestModeReplacesEveryAdMobIdForGood) {
    TolmoAdsManager& m = addManager();
    configure(m, document(R"(["Admob"])", "true"));
    // The sample ids are spelled out instead of taken from the manager's constants, so a changed
    // constant is noticed here.
    EXPECT_THAT(admob->initializedAppIds(), ElementsAre("ca-app-pub-3940256099942544~3347511713"));
    EXPECT_EQ(admob->lastBanner()->adUnitId(), "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(admob->lastInterstitial()->adUnitId(), "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(admob->lastRewardedAd()->adUnitId(), "ca-app-pub-3940256099942544/5224354917");
    // The configured id is overwritten in the stored settings, not just swapped at the request, so
    // later requests use the sample id too. Unity Ads keeps its game id and is passed a test flag
    // instead.
    EXPECT_EQ(m._tolmoAdNetworkIDS._admobInterstitialID, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_TRUE(unity->initializations().at(0).testMode);
}

TEST_F(AdsManagerTest, EmptyIdsAreReportedAndTheirNetworkSkipped) {
    TolmoAdsManager& m = addManager();
    frame();
    takeLines();
    // Two ids are empty strings, while the three AdMob unit ids are missing altogether. Both cases
    // must end in the same kind of "empty" report.
    configure(m, document(R"(["Admob"])", "false", R"({"AdmobAppID": "", "UnityAppID": ""})"));
    const std::vector<std::string> lines = takeLines();
    EXPECT_THAT(lines, Contains(adsLine("Admob App Id empty")));
    EXPECT_THAT(lines, Contains(adsLine("AdmobBanner Id empty")));
    EXPECT_THAT(lines, Contains(adsLine("AdmobInterstitial ID Empty")));
    EXPECT_THAT(lines, Contains(adsLine("Admob Rewarded ID Empty")));
    EXPECT_THAT(lines, Contains(adsLine("Unity Ads ID Empty")));
    EXPECT_FALSE(admob->isInitialized());
    EXPECT_TRUE(admob->banners().empty() && admob->interstitials().empty() && admob->rewardedAds().empty());
    EXPECT_TRUE(unity->initializations().empty());

    // An unset Unity id does not end the walk: the id is reported, then Vungle, which is read as
    // NONE, and then Facebook are still visited.
    m.ShowInterstitial(PlaceholderName::GamePlayComplete);
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowInterstitial(): PlaceholderName GamePlayComplete Found"),
                                         adsLine("ShowInterstitial(): Adnetwork UNITY Found"),
                                         adsLine("Unity Ads ID Empty"),
                                         adsLine("ShowInterstitial(): Adnetwork NONE Not Found Write in Json Server File or in Code"),
                                         adsLine("ShowInterstitial(): Adnetwork FACEBOOK Found")));
}

TEST_F(AdsManagerTest, InterstitialWalkShowsFirstReadyNetworkAndReloadsAfterOneRealSecond) {
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, document());
    auto inter = admob->lastInterstitial();
    // Joining before the check guarantees that the event has been queued. The count of one then
    // shows that it is waiting and was not handled on the SDK's thread.
    std::thread([inter] { inter->completeLoad("ok"); }).join();
    EXPECT_EQ(m.pendingNetworkEvents(), 1u);
    takeLines();
    frame();
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("AM_Interstitial_OnAdLoaded ok")));

    Time::setTimeScale(0.001f);  // the reload waits in real time
    m.ShowInterstitial(PlaceholderName::MainMenuPlay);
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowInterstitial(): PlaceholderName MainMenuPlay Found"),
                                         adsLine("ShowInterstitial(): Adnetwork ADMOB Found")));
    EXPECT_EQ(inter->showCount(), 1);
    // Three frames of 0.3 s make 0.9 s, just short of the one-second delay, and the fourth reaches
    // 1.2 s. Scaled by 0.001, game time would have moved about a millisecond, so a wait on game
    // time would miss the second load.
    frames(3, 0.3f);
    EXPECT_EQ(inter->loadCount(), 1);
    frames(1, 0.3f);
    EXPECT_EQ(inter->loadCount(), 2);
}

TEST_F(AdsManagerTest, InterstitialWalkThatFindsNothingOnlyLogs) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    takeLines();
    // Three ways to miss in one list: Unity is known but has nothing ready, Vungle is read as NONE
    // and reported as not found, and Facebook is found but shows nothing. None of them stops the
    // walk.
    m.ShowInterstitial(PlaceholderName::GamePlayComplete);
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowInterstitial(): PlaceholderName GamePlayComplete Found"),
                                         adsLine("ShowInterstitial(): Adnetwork UNITY Found"),
                                         adsLine("Unity Ad not available"),
                                         adsLine("ShowInterstitial(): Adnetwork NONE Not Found Write in Json Server File or in Code"),
                                         adsLine("ShowInterstitial(): Adnetwork FACEBOOK Found")));
    // This placement is not in the document, so the walk ends after one line without looking at
    // any network.
    m.ShowInterstitial(PlaceholderName::PauseBtn);
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowInterstitial(): PlaceholderName PauseBtn Not Found Write in Json "
                                                 "Server File or in Code")));
    m.ShowInterstitial(PlaceholderName::LvlSelectNext);  // no cross-promotion interstitial exists
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowInterstitial(): PlaceholderName LvlSelectNext Found"),
                                         adsLine("ShowInterstitial(): Adnetwork TOLMOADS Found"),
                                         adsLine("TolmoAd Ad not available")));
    // A missed interstitial raises no alert, unlike a rewarded video whose list runs out.
    EXPECT_THAT(popup->alerts(), IsEmpty());
    EXPECT_THAT(unity->shows(), IsEmpty());
}

TEST_F(AdsManagerTest, TolmoAdsInterstitialShowsTheCrossPromotionPanelWithoutReload) {
    GameObject& panel = GameObject::create("CrossPromoPanel");
    // The panel starts hidden, so finding it active later proves that the show call opened it.
    panel.setActive(false);
    GameObject& host = GameObject::create("CrossPromoInterstitial");
    auto* cross = host.addComponent<CrossPromoInterstitial>();
    cross->_interstitialPanel = Ref<GameObject>(&panel);
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, document());
    takeLines();
    // Raising this event with one app makes the house ad available. Without it the show call would
    // have nothing to open, as in the LvlSelectNext case of the test above.
    CrossPromotionServerController::_onInterstitialLoaded.raise(
        {AppDetails{"https://play.google.com/store/apps/details?id=com.brisomar.other", "com.brisomar.other", nullptr}});
    EXPECT_THAT(takeLines(), Contains(adsLine("_onAdLoaded: Interstitial")));
    const int loadsBefore = admob->lastInterstitial()->loadCount();
    m.ShowInterstitial(PlaceholderName::LvlSelectNext);
    EXPECT_THAT(takeLines(), ::testing::IsSupersetOf({adsLine("ShowInterstitial(): PlaceholderName LvlSelectNext Found"),
                                                       adsLine("ShowInterstitial(): Adnetwork TOLMOADS Found")}));
    EXPECT_TRUE(panel.activeSelf());
    // Five frames of 0.3 s pass 1.5 s, well beyond the one-second reload delay, so a scheduled
    // reload would have shown up in the counts.
    frames(5, 0.3f);
    EXPECT_EQ(admob->lastInterstitial()->loadCount(), loadsBefore);  // the house ad is not reloaded
    EXPECT_THAT(unity->loads(), ElementsAre("video", "rewardedVideo"));
}

TEST_F(AdsManagerTest, UnityInterstitialShowsDefaultPlacementAndFinishLiftsPauseWithoutCallback) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    Rewards rewards;
    unity->setReady("rewardedVideo", false);
    // Nothing is shown, yet the callback stays stored. That gives the later finish of "video"
    // something to call by mistake, so the empty `calls` below proves that the placement id
    // decides whether a reward is due.
    m.ShowRewardedVideo(PlaceholderName::ItemSelectionRewarded, rewards.callback());  // nothing ready
    unity->setReady("video", true);
    m.ShowInterstitial(PlaceholderName::GamePlayComplete);
    EXPECT_THAT(unity->shows(), ElementsAre("video"));
    AudioDevice::setListenerPaused(true);
    std::thread([this] { unity->raiseFinish("video", UnityShowResult::Finished); }).join();
    EXPECT_TRUE(AudioDevice::listenerPaused());  // nothing happens off the main thread
    takeLines();
    frame();
    // The placement and the result are joined without a space, so "video" and "Finished" appear as
    // one word.
    EXPECT_THAT(takeLines(), Contains(adsLine("Unity Ads: OnUnityAdsDidFinish() videoFinished")));
    EXPECT_FALSE(AudioDevice::listenerPaused());
    EXPECT_THAT(rewards.calls, IsEmpty());
    // One reload of "video", a real second later.
    frames(4, 0.3f);
    EXPECT_THAT(unity->loads(), ElementsAre("video", "rewardedVideo", "video"));
}

TEST_F(AdsManagerTest, RewardedWalkStopsAtTolmoAdsWithoutAlert) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    auto rewarded = admob->lastRewardedAd();
    // AdMob comes after TolmoAds in this list and has a video ready. Its show count of zero
    // therefore means that the walk ended at TolmoAds, not that AdMob had nothing to offer.
    rewarded->setLoaded(true);
    takeLines();
    Rewards rewards;
    m.ShowRewardedVideo(PlaceholderName::LvlSelectionRewarded, rewards.callback());
    EXPECT_THAT(takeLines(),
                ElementsAre(adsLine("ShowRewardedVideo(): PlaceholderName LvlSelectionRewarded Found"),
                            adsLine("ShowRewardedVideo(): Adnetwork UNITY Found"), adsLine("Unity Rewarded Ad not available"),
                            adsLine("ShowRewardedVideo(): Adnetwork TOLMOADS Not Found Write in Json Server File or in Code")));
    EXPECT_EQ(rewarded->showCount(), 0);
    EXPECT_THAT(popup->alerts(), IsEmpty());
}

TEST_F(AdsManagerTest, RewardedWalkWithNothingToShowRaisesTheAlert) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    takeLines();
    Rewards rewards;
    // Facebook is the sole network listed, so the walk reaches the end of its list, and that is
    // what raises the alert. The game callback is not told of the miss, even some frames later.
    m.ShowRewardedVideo(PlaceholderName::MainMenuRewarded, rewards.callback());
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowRewardedVideo(): PlaceholderName MainMenuRewarded Found"),
                                         adsLine("ShowRewardedVideo(): Adnetwork FACEBOOK Found")));
    EXPECT_THAT(popup->alerts(), ElementsAre("Rewarded video not available, Try again later."));
    frames(3);
    EXPECT_THAT(rewards.calls, IsEmpty());
}

// ShowRewardedVideo checks the gate, stores the callback and then looks the placement up. A failed
// lookup therefore leaves the new callback in place, and a video already on screen will pay out to
// it.
TEST_F(AdsManagerTest, UnlistedRewardedPlacementLogsOnlyButStillReplacesTheCallback) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    Rewards first, second;
    unity->setReady("rewardedVideo", true);
    m.ShowRewardedVideo(PlaceholderName::ItemSelectionRewarded, first.callback());
    EXPECT_THAT(unity->shows(), ElementsAre("rewardedVideo"));
    takeLines();
    m.ShowRewardedVideo(PlaceholderName::RewardedLocation1, second.callback());
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("ShowRewardedVideo(): PlaceholderName RewardedLocation1 Not Found "
                                                 "Write in Json Server File or in Code")));
    EXPECT_THAT(popup->alerts(), IsEmpty());
    // The first video's reward goes to the latest callback.
    std::thread([this] { unity->raiseFinish("rewardedVideo", UnityShowResult::Finished); }).join();
    frame();
    EXPECT_THAT(first.calls, IsEmpty());
    EXPECT_THAT(second.calls, ElementsAre(std::pair<std::string, std::string>("incentivized_result_complete",
                                                                              "Tolmo_rewardedReceiveReward")));
}

TEST_F(AdsManagerTest, UnityRewardedSkippedOrFailedInvokesNothing) {
    TolmoAdsManager& m = addManager();
    frame();  // first active: the log gate opens
    configure(m, document());
    Rewards rewards;
    unity->setReady("rewardedVideo", true);
    m.ShowRewardedVideo(PlaceholderName::ItemSelectionRewarded, rewards.callback());
    AudioDevice::setListenerPaused(true);
    // One thread raises all three events before a frame runs, so a single frame must handle the
    // whole queue in the order raised.
    std::thread([this] {
        unity->raiseFinish("rewardedVideo", UnityShowResult::Skipped);
        unity->raiseFinish("rewardedVideo", UnityShowResult::Failed);
        unity->raiseError("no fill");
    }).join();
    takeLines();
    frame();
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("Unity Ads: OnUnityAdsDidFinish() rewardedVideoSkipped"),
                                         adsLine("Unity Ads: OnUnityAdsDidFinish() rewardedVideoFailed"),
                                         adsError("Unity ads: OnUnityAdsDidError no fill")));
    EXPECT_THAT(rewards.calls, IsEmpty());
    // Skipped and Failed leave the audio pause as it was, whereas Finished lifts it.
    EXPECT_TRUE(AudioDevice::listenerPaused());
}

TEST_F(AdsManagerTest, AdMobRewardArrivesOnTheMainThreadAndReloadsRunTwice) {
    TolmoAdsManager& m = addManager();
    frame();  // first active: the log gate opens
    configure(m, document());
    auto video = admob->lastRewardedAd();
    video->setLoaded(true);
    Rewards first, second;
    // This placement lists Admob ahead of Unity, so the loaded AdMob video is the one shown.
    m.ShowRewardedVideo(PlaceholderName::LvlRetryRewarded, first.callback());
    EXPECT_EQ(video->showCount(), 1);
    // Facebook shows nothing for this placement, so the running video is undisturbed and just the
    // stored callback changes.
    m.ShowRewardedVideo(PlaceholderName::MainMenuRewarded, second.callback());  // replaces the callback
    AudioDevice::setListenerPaused(true);
    // Watching to the end raises opening, reward and close in that order. The fractional amount
    // checks that it is logged as 10.5 and not rounded.
    std::thread([video] { video->watchToEnd({"coins", 10.5}); }).join();
    EXPECT_THAT(second.calls, IsEmpty());  // never from inside the SDK's thread
    takeLines();
    frame();
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("HandleRewardedAdOpening event received"),
                                         adsLine("HandleRewardedAdRewarded event received for 10.5 coins"),
                                         adsLine("HandleRewardedAdClosed event received")));
    EXPECT_FALSE(AudioDevice::listenerPaused());
    EXPECT_THAT(first.calls, IsEmpty());
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(second.calls[0].first, "incentivized_result_complete");
    EXPECT_EQ(second.threads[0], std::this_thread::get_id());
    // One reload a second after the show, one a second after the close: two new videos.
    frames(4, 0.3f);
    // One video comes from the setup and two from the reloads, which makes three. A rewarded
    // reload creates a new ad object, while the interstitial reload above loads the same object
    // again.
    EXPECT_EQ(admob->rewardedAds().size(), 3u);
    EXPECT_EQ(m.AM_rewardedAd, admob->lastRewardedAd());
}

TEST_F(AdsManagerTest, RewardedLoadEventsAreLogged) {
    TolmoAdsManager& m = addManager();
    frame();  // first active: the log gate opens
    configure(m, document());
    auto video = admob->lastRewardedAd();
    std::thread([video] {
        video->failLoad("No fill");
        video->onAdFailedToShow.raise("busy");
        video->completeLoad();
    }).join();
    takeLines();
    frame();
    EXPECT_THAT(takeLines(), ElementsAre(adsLine("HandleRewardedAdFailedToLoad event received with message: No fill"),
                                         adsLine("HandleRewardedAdFailedToShow event received with message: busy"),
                                         adsLine("HandleRewardedAdLoaded event received")));
    (void)m;
}

TEST_F(AdsManagerTest, ClosedGateRefusesEveryOperation) {
    TolmoAdsManager& m = addManager();
    frame();  // first active: the log gate opens
    // The placement is entered by hand with no networks, so an open gate would let the call find
    // it and run out of networks. The missing alert then proves that the gate comes before the
    // lookup.
    m._tolmoAdType._tolmoRewardedMediation._placeHolder.push_back({PlaceholderName::MainMenuRewarded, {}});
    Rewards rewards;
    takeLines();
    m.ShowInterstitial(PlaceholderName::MainMenuPlay);
    m.ShowRewardedVideo(PlaceholderName::MainMenuRewarded, rewards.callback());
    m.showBanner();
    m.hideBanner();
    m.destroyBanner();
    const std::string gate = adsLine("Ads are disabled From Server");
    EXPECT_THAT(takeLines(), ElementsAre(gate, gate, gate, gate, gate));
    // The gate also comes before the callback is stored, so a refused call leaves an earlier
    // callback untouched.
    EXPECT_FALSE(m.tmpOnRewardedComplete);
    EXPECT_THAT(popup->alerts(), IsEmpty());
}

TEST_F(AdsManagerTest, UnityBannerWaitsForItsPlacementInGameTime) {
    TolmoAdsManager& m = addManager();
    configure(m, document(R"(["Unity", "Admob"])"));
    EXPECT_THAT(unity->bannerLoads(), ElementsAre("Banner"));
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::UNITY);
    EXPECT_TRUE(admob->banners().empty());
    EXPECT_FALSE(unity->bannerShown());
    takeLines();
    // This line was logged during configure() and already taken above. `log.lines()` still holds
    // it, because taking lines moves the reading position and does not erase the log.
    EXPECT_THAT(log.lines(), Contains(adsLine("Admob Banner Ad not at No.1 in list")));

    // Game time must stop before the placement becomes ready, or the waiting routine could show
    // the banner during the ten frames that follow. Those frames pass 3 s of real time and no game
    // time.
    Time::setTimeScale(0.f);
    m.showBanner();
    unity->setReady("Banner", true);
    frames(10, 0.3f);
    EXPECT_FALSE(unity->bannerShown());  // the poll waits on game time, which stands still
    Time::setTimeScale(1.f);
    // With time running again, 0.9 s of game time is enough for the next poll to find the
    // placement ready.
    frames(3, 0.3f);
    EXPECT_EQ(unity->bannerShown(), "Banner");
    EXPECT_EQ(unity->bannerPosition(), UnityBannerPosition::BottomCenter);
    m.hideBanner();
    EXPECT_FALSE(unity->bannerShown());
    EXPECT_FALSE(unity->bannerDestroyed());
}

TEST_F(AdsManagerTest, AdMobBannerShowHideDestroy) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    auto banner = admob->lastBanner();
    banner->completeLoad();
    EXPECT_TRUE(banner->isVisible());  // shown as soon as it loaded
    m.hideBanner();
    EXPECT_FALSE(banner->isVisible());
    m.showBanner();
    EXPECT_TRUE(banner->isVisible());
    m.destroyBanner();
    EXPECT_TRUE(banner->isDestroyed());
    // Destroying the banner does not reset its network, so the next showBanner() still takes the
    // AdMob path and has to cope with a destroyed view.
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::ADMOB);
    m.showBanner();  // nothing left to show
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(AdsManagerTest, DisabledBannerIsReportedByBothNetworks) {
    TolmoAdsManager& m = addManager();
    std::string doc = document();
    // The search text is 15 characters long and starts with a quote, so it skips "AllEnabled" and
    // hits the banner's own flag. The flag becomes the string "false" instead of a JSON false, and
    // must still count as disabled.
    doc.replace(doc.find(R"("Enabled": true)"), 15, R"("Enabled": "false")");
    takeLines();
    configure(m, doc);
    int count = 0;
    // Each match adds one. AdMob and Unity Ads both check the flag during setup, hence the
    // expected two.
    for (const std::string& l : takeLines()) count += l == adsLine("Banner Ad Disbale");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::NONE);
}

TEST_F(AdsManagerTest, EventsAfterTheManagerIsGoneAreDropped) {
    TolmoAdsManager& m = addManager();
    configure(m, document());
    // This shared pointer keeps the video, with the manager's handlers attached, alive after the
    // manager is destroyed.
    auto video = admob->lastRewardedAd();
    // The frame that follows carries out the destruction, and `m` must not be used after it.
    GameObject::destroy(m.gameObject());
    frame();
    EXPECT_EQ(unity->listenerCount(), 0u);
    std::thread([video, this] {
        video->watchToEnd();
        unity->raiseReady("video");
    }).join();
    frames(2);
    EXPECT_THAT(log.lines(), Not(Contains(adsLine("HandleRewardedAdOpening event received"))));
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

TEST_F(AdsManagerTest, SceneValuesLoadFromASceneFile) {
    // The scene text mixes the accepted forms: enums are written as names or as numbers, and an id
    // may be null.
    engine.scenes().loadSceneTextNow(R"({"name": "splash", "objects": [{"id": "ads", "name": "Ads", "components": [
      {"type": "TolmoAdsManager", "_TolmoLogs": false, "_AllEnabled": true, "_TestMode": true,
       "_tolmoAdNetworkIDS": {"_admobAppID": "ca-app-pub-1~2", "_unityAppID": null},
       "_tolmoAdType": {
         "_tolmoBannerMediation": {"_isEnabled": true, "_position": "BottomLeft", "_size": "SmartBanner", "_adNetworkName": ["UNITY"]},
         "_tolmoInterstitialMediation": {"_placeHolder": [{"_placeholderName": "MainMenuPlay", "_adNetworkName": ["ADMOB", "TOLMOADS"]}]},
         "_tolmoRewardedMediation": {"_placeHolder": [{"_placeholderName": 16, "_adNetworkName": [1]}]}}}]}]})");
    TolmoAdsManager* m = TolmoAdsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->tolmoLogs);  // the scene value until the manager is first active
    EXPECT_TRUE(m->allEnabled);
    EXPECT_TRUE(m->inTestMode);
    EXPECT_EQ(m->_tolmoAdNetworkIDS._admobAppID, "ca-app-pub-1~2");
    // A null id loads as no value, which is distinct from an empty string.
    EXPECT_FALSE(m->_tolmoAdNetworkIDS._unityAppID.has_value());
    const TolmoAdType& t = m->_tolmoAdType;
    EXPECT_EQ(t._tolmoBannerMediation._position, BannerPosition::BottomLeft);
    EXPECT_EQ(t._tolmoBannerMediation._size, BannerSize::SmartBanner);
    EXPECT_THAT(t._tolmoBannerMediation._adNetworkName, ElementsAre(AdNetworkName::UNITY));
    ASSERT_EQ(t._tolmoInterstitialMediation._placeHolder.size(), 1u);
    EXPECT_THAT(t._tolmoInterstitialMediation._placeHolder[0]._adNetworkName,
                ElementsAre(AdNetworkName::ADMOB, AdNetworkName::TOLMOADS));
    // The number 16 in the scene text resolves to this placement, so renumbering the enum would
    // change what stored scenes mean.
    EXPECT_EQ(t._tolmoRewardedMediation._placeHolder.at(0)._placeholderName, PlaceholderName::LvlRetryRewarded);
    frame();
    EXPECT_TRUE(m->tolmoLogs);
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

// Posts from one thread while the main thread drains the queue, to show that no event is lost,
// doubled or reordered at the handover.
TEST_F(AdsManagerTest, EventsRaisedWhileFramesRunAreAllHandedOverInOrder) {
    TolmoAdsManager& m = addManager();
    frame();
    configure(m, document());
    takeLines();
    std::atomic<bool> done = false;
    std::thread sdk([this, &done] {
        for (int i = 0; i < 200; ++i) unity->raiseReady("p" + std::to_string(i));
        done = true;
    });
    while (!done) frame();
    sdk.join();
    // The loop can end with events still queued, since the last ones may arrive after the final
    // drain and before `done` is read. This frame hands them over, and the join before it ensures
    // that no more can come.
    frame();
    std::vector<std::string> ready;
    for (const std::string& l : takeLines())
        if (l.find("OnUnityAdsReady") != std::string::npos) ready.push_back(l);
    // The exact count rules out both lost and repeated events, and the first and last lines check
    // the order at both ends.
    ASSERT_EQ(ready.size(), 200u);
    EXPECT_EQ(ready.front(), adsLine("Unity ads: OnUnityAdsReady p0"));
    EXPECT_EQ(ready.back(), adsLine("Unity ads: OnUnityAdsReady p199"));
}

}  // namespace
}  // namespace cf
