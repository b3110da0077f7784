// The scripted SDKs are what the suite's tests drive, so these check that they do what a test
// scripts, and that events raised from another thread arrive there (not on the caller's).
#include "sdk/admob/ScriptedAdMob.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "sdk/unityads/ScriptedUnityAds.h"

#include <gtest/gtest.h>

#include <thread>

namespace cf {
namespace {

// The test plays both sides: `ad` is what a game would hold, and `scripted` is the handle through
// which the test raises events on it. Raising them on a second thread lets the thread ids tell
// where the handlers ran.
TEST(ScriptedAdMob, RewardedEventsRaisedOnAnotherThreadReachTheHandlersThere) {
    ScriptedAdMob admob;
    admob.initialize("app-id");
    const auto ad = admob.createRewardedAd("rewarded-id");
    ad->loadAd({});

    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    // No lock is needed: the vectors are filled on the SDK thread and read here only after join,
    // which puts the two in order.
    const auto note = [&](std::string what) {
        seen.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    ad->onAdLoaded.add([&](const std::string& text) { note("loaded " + text); });
    ad->onAdOpening.add([&] { note("opening"); });
    // The cast keeps the text at "reward coins 5"; std::to_string of a floating-point amount would
    // add decimals.
    ad->onUserEarnedReward.add([&](const AdMobReward& r) { note("reward " + r.type + " " + std::to_string(int(r.amount))); });
    ad->onAdClosed.add([&] { note("closed"); });

    const auto scripted = admob.lastRewardedAd();
    std::thread sdk([&] {
        scripted->completeLoad("ok");
        scripted->watchToEnd({"coins", 5});
    });
    // Must be read before join, after which the thread object stands for no thread and get_id
    // gives the empty id.
    const auto sdkThread = sdk.get_id();
    sdk.join();

    // The one watchToEnd call gives the last three entries, with the reward ahead of the close.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded ok", "opening", "reward coins 5", "closed"}));
    for (const auto& id : threads) EXPECT_EQ(id, sdkThread);
    EXPECT_EQ(admob.initializedAppIds(), std::vector<std::string>{"app-id"});
    EXPECT_EQ(scripted->loadCount(), 1);
    EXPECT_EQ(scripted->adUnitId(), "rewarded-id");
}

TEST(ScriptedAdMob, ShowingUsesUpTheLoadedAd) {
    ScriptedAdMob admob;
    const auto ad = admob.createInterstitial("inter");
    const auto scripted = admob.lastInterstitial();

    ad->show();
    scripted->completeLoad();
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    ad->show();

    // Of the three shows, the first comes before the load and the third after the ad was used up.
    // That leaves 1 shown and 2 refused.
    EXPECT_EQ(scripted->showCount(), 1);
    EXPECT_EQ(scripted->refusedShowCount(), 2);
}

TEST(ScriptedAdMob, BannerKeepsItsSizeAndIsVisibleOnlyWhileLoadedAndNotHidden) {
    ScriptedAdMob admob;
    const auto banner = admob.createBanner("banner", std::nullopt, AdMobAdPosition::BottomLeft);
    const auto scripted = admob.lastBanner();
    // A banner created without a size must report none, not some default.
    EXPECT_FALSE(scripted->size().has_value());
    EXPECT_EQ(scripted->position(), AdMobAdPosition::BottomLeft);

    EXPECT_FALSE(banner->isVisible());
    scripted->completeLoad();
    EXPECT_TRUE(banner->isVisible());
    banner->hide();
    EXPECT_FALSE(banner->isVisible());
    // Shown again first, so that the next isVisible is false because of destroy and not because of
    // the earlier hide.
    banner->show();
    banner->destroy();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(scripted->isDestroyed());
}

// Keeps each callback as a short text with the thread it came on. Both vectors grow together in
// add, so the same index in each belongs to one call. Nothing is locked, so read them only once
// the calling thread has been joined.
class RecordingListener : public UnityAdsListener {
public:
    void onUnityAdsReady(const std::string& p) override { add("ready " + p); }
    void onUnityAdsDidError(const std::string& m) override { add("error " + m); }
    void onUnityAdsDidStart(const std::string& p) override { add("start " + p); }
    void onUnityAdsDidFinish(const std::string& p, UnityShowResult r) override {
        add("finish " + p + " " + std::string(toString(r)));
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

private:
    void add(std::string call) {
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(ScriptedUnityAds, ListenerCallbacksRaisedOnAnotherThreadArriveThereUntilRemoved) {
    ScriptedUnityAds unity;
    RecordingListener listener;
    unity.initialize("game", true);
    unity.addListener(listener);
    unity.addListener(listener);  // once is enough

    std::thread sdk([&] {
        unity.raiseReady("rewardedVideo");
        unity.raiseStart("rewardedVideo");
        unity.raiseFinish("rewardedVideo", UnityShowResult::Skipped);
        unity.raiseError("no fill");
    });
    const auto sdkThread = sdk.get_id();
    sdk.join();
    unity.removeListener(listener);
    unity.raiseFinish("video", UnityShowResult::Finished);

    // Four raises give four lines: the listener added twice is called once per event, and the
    // finish for "video", raised after removeListener, is absent.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"ready rewardedVideo", "start rewardedVideo",
                                                        "finish rewardedVideo Skipped", "error no fill"}));
    for (const auto& id : listener.threads) EXPECT_EQ(id, sdkThread);
    EXPECT_TRUE(unity.isTestMode());
    // raiseReady also made the placement ready, and neither the start nor the finish took that
    // back. It is show that uses it up.
    EXPECT_TRUE(unity.isReady("rewardedVideo"));
}

TEST(ScriptedUnityAds, ShowUsesUpAReadyPlacementAndTheDefaultIsVideo) {
    ScriptedUnityAds unity;
    unity.load("video");
    unity.setReady("video", true);
    EXPECT_TRUE(unity.isReady());
    // This show takes the ready state. The second finds "video" used up and the third names a
    // placement that was never ready, so both are refused, in that order.
    unity.show();
    unity.show();
    unity.show("rewardedVideo");

    EXPECT_EQ(unity.loads(), std::vector<std::string>{"video"});
    EXPECT_EQ(unity.shows(), std::vector<std::string>{"video"});
    EXPECT_EQ(unity.refusedShows(), (std::vector<std::string>{"video", "rewardedVideo"}));
    EXPECT_FALSE(unity.isReady("video"));
}

TEST(ScriptedFlurry, RecordsNothingBeforeAStartWithAKey) {
    ScriptedFlurry flurry;
    EXPECT_EQ(flurry.logEvent("early"), FlurryEventStatus::NotStarted);
    flurry.start("", {});
    EXPECT_FALSE(flurry.isStarted());
    EXPECT_EQ(flurry.logEvent("still early"), FlurryEventStatus::NotStarted);

    flurry.start("KEY", {.crashReporting = true, .logEnabled = true, .logLevel = FlurryLogLevel::Verbose});
    EXPECT_EQ(flurry.logEvent("GameLaunch"), FlurryEventStatus::Recorded);
    EXPECT_EQ(flurry.logEvent(""), FlurryEventStatus::InvalidName);

    // The empty name is in neither list: it came after the start, so it was turned down as
    // invalid, not as too early.
    EXPECT_EQ(flurry.events(), std::vector<std::string>{"GameLaunch"});
    EXPECT_EQ(flurry.refused(), (std::vector<std::string>{"early", "still early"}));
    // The start with the empty key is listed too, which puts the one with "KEY" at index 1.
    ASSERT_EQ(flurry.starts().size(), 2u);
    EXPECT_EQ(flurry.starts()[1].apiKey, "KEY");
    EXPECT_TRUE(flurry.starts()[1].options.logEnabled);
}

} // namespace
} // namespace cf
