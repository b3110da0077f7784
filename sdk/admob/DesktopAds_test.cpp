// The desktop ad networks: fill rate, load delay, the overlay and the threads events come on.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/admob/DesktopAdMob.h"
#include "sdk/admob/DesktopAdOverlay.h"
#include "sdk/unityads/DesktopUnityAds.h"

namespace cf {
namespace {

using namespace std::chrono_literals;

// Remembers what happened and on which thread.
struct Journal {
    // Guards both vectors, because events are added from SDK threads while the test thread polls
    // has().
    std::mutex mutex;
    std::vector<std::string> events;
    // Runs parallel to events: entry i is the thread that added event i, so both are pushed under
    // one lock.
    std::vector<std::thread::id> threads;
    void add(std::string e) {
        const std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy and leaves the journal as it was, so a later has() or allOffThread() still
    // sees the same events.
    std::vector<std::string> take() {
        const std::lock_guard lock(mutex);
        return events;
    }
    bool has(const std::string& e) {
        const std::lock_guard lock(mutex);
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    // Holds for an empty journal too, so it proves something only after a test has waited for at
    // least one event.
    bool allOffThread(std::thread::id main) {
        const std::lock_guard lock(mutex);
        return std::none_of(threads.begin(), threads.end(), [main](std::thread::id t) { return t == main; });
    }
};

// Runs the engine by hand on the test's thread, which therefore counts as the main thread. Ad
// events arrive from other threads through the journal, so tests wait for them with waitFor, while
// overlay time moves forward only through ticks.
class DesktopAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are static and outlive a test, so each one starts from the defaults; the
        // short delay has to come after, since reset() puts back 300 ms.
        DesktopAdSettings::reset();
        DesktopAdSettings::setLoadDelay(5ms);
    }
    // Keeps a headless run or a zero fill rate from leaking into whatever runs next in this
    // process.
    void TearDown() override { DesktopAdSettings::reset(); }

    // Polls while ticking, since work handed to the main thread needs frames to run; the sleep
    // gives the loading thread time. After 5 s of real time it returns false, so a lost event
    // fails the ASSERT instead of hanging.
    bool waitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.tick(1.f / 60.f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Frames of unscaled time, as a headless run gives them.
    void runSeconds(float seconds) {
        // Steps of 0.1 s: runSeconds(0.7f) gives seven frames. Real time hardly passes, so a 5 s
        // countdown costs the test almost nothing.
        for (float t = 0.f; t < seconds; t += 0.1f) engine.tick(0.1f);
    }

    Engine engine;
    Journal journal;
};

TEST_F(DesktopAdsTest, InterstitialLoadsOnTheWorkerAndClosesItselfWhenHeadless) {
    DesktopAdSettings::setHeadless(true);
    DesktopAdMob admob;
    auto ad = admob.createInterstitial("unit");
    ad->onAdLoaded.add([this](const std::string&) { journal.add("loaded"); });
    ad->onAdOpening.add([this] { journal.add("opening"); });
    ad->onAdClosed.add([this] { journal.add("closed"); });
    ad->loadAd(AdMobRequest{});
    ASSERT_TRUE(waitFor([&] { return ad->isLoaded(); }));

    ad->show();
    EXPECT_FALSE(ad->isLoaded());  // used up
    // Looked up with no tick after show(), so the overlay has to be built inside the call.
    ASSERT_NE(GameObject::find("AdOverlay"), nullptr);
    EXPECT_NE(GameObject::find("AdOverlay/Close"), nullptr);
    Time::setTimeScale(0.f);  // the game is paused behind the ad; the ad still runs
    // 1.5 s is short of the 2 s after which a headless interstitial closes itself; the next 0.7 s
    // brings it to about 2.2 s, past the limit.
    runSeconds(1.5f);
    EXPECT_NE(GameObject::find("AdOverlay"), nullptr);
    runSeconds(0.7f);
    ASSERT_TRUE(waitFor([&] { return journal.has("closed"); }));
    EXPECT_EQ(GameObject::find("AdOverlay"), nullptr);
    EXPECT_THAT(journal.take(), ::testing::ElementsAre("loaded", "opening", "closed"));
    // Event handlers must not run on the main thread here; game code that touches objects from
    // them has to hand over first.
    EXPECT_TRUE(journal.allOffThread(std::this_thread::get_id()));
}

TEST_F(DesktopAdsTest, WindowedInterstitialWaitsForClose) {
    DesktopAdMob admob;
    auto ad = admob.createInterstitial("unit");
    ad->onAdClosed.add([this] { journal.add("closed"); });
    ad->loadAd(AdMobRequest{});
    ASSERT_TRUE(waitFor([&] { return ad->isLoaded(); }));
    ad->show();
    // Longer than the 2 s of the headless case, so an overlay that wrongly closed itself in
    // windowed mode would be gone by the search below.
    runSeconds(3.f);
    GameObject* close = GameObject::find("AdOverlay/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getComponent<Button>()->click(), "");
    ASSERT_TRUE(waitFor([&] { return journal.has("closed"); }));
    // One more frame passes before the search, so the panel need not be gone at the very moment
    // the closed event arrives.
    engine.tick(0.01f);
    EXPECT_EQ(GameObject::find("AdOverlay"), nullptr);
}

TEST_F(DesktopAdsTest, TheNewestOpenOverlayIsTheOneOnTopUntilItGoes) {
    EXPECT_EQ(AdOverlayPanel::newestOpen(), nullptr);
    AdOverlayPanel& first = showAdOverlay(AdOverlayKind::Interstitial, "first", [](bool) {});
    AdOverlayPanel& second = showAdOverlay(AdOverlayKind::Interstitial, "second", [](bool) {});
    engine.tick(0.01f);
    EXPECT_EQ(AdOverlayPanel::newestOpen(), &second);
    // Destroying the top overlay must bring back the older one, so remembering just the latest
    // panel would not be enough.
    GameObject::destroy(second.gameObject());
    engine.tick(0.01f);
    EXPECT_EQ(AdOverlayPanel::newestOpen(), &first);
    GameObject::destroy(first.gameObject());
    engine.tick(0.01f);
    EXPECT_EQ(AdOverlayPanel::newestOpen(), nullptr);
}

TEST_F(DesktopAdsTest, FillRateZeroFailsEveryLoad) {
    DesktopAdSettings::setFillRate(0.0);
    DesktopAdMob admob;
    auto ad = admob.createRewardedAd("unit");
    ad->onAdFailedToLoad.add([this](const std::string& m) { journal.add("failed " + m); });
    ad->loadAd(AdMobRequest{});
    // The handler puts "failed " before the network's message, so this also pins the message text
    // "No fill".
    ASSERT_TRUE(waitFor([&] { return journal.has("failed No fill"); }));
    EXPECT_FALSE(ad->isLoaded());
    ad->onAdFailedToShow.add([this](const std::string&) { journal.add("failed to show"); });
    // Showing without a loaded ad must report a failure and build no overlay, rather than do
    // nothing.
    ad->show();
    ASSERT_TRUE(waitFor([&] { return journal.has("failed to show"); }));
    EXPECT_EQ(GameObject::find("AdOverlay"), nullptr);
}

TEST_F(DesktopAdsTest, FillRateSettingIsClamped) {
    DesktopAdSettings::setFillRate(7.0);
    EXPECT_EQ(DesktopAdSettings::fillRate(), 1.0);
    DesktopAdSettings::setFillRate(-1.0);
    EXPECT_EQ(DesktopAdSettings::fillRate(), 0.0);
    // NaN compares false with both bounds, so a plain clamp would let it through; it needs its own
    // case.
    DesktopAdSettings::setFillRate(std::nan(""));
    EXPECT_EQ(DesktopAdSettings::fillRate(), 0.0);
}

TEST_F(DesktopAdsTest, RewardedCountsDownThenRewardsAndCloses) {
    DesktopAdMob admob;
    auto ad = admob.createRewardedAd("unit");
    ad->onUserEarnedReward.add([this](const AdMobReward& r) { journal.add("reward " + r.type); });
    ad->onAdClosed.add([this] { journal.add("closed"); });
    ad->loadAd(AdMobRequest{});
    ASSERT_TRUE(waitFor([&] { return ad->isLoaded(); }));
    ad->show();
    engine.tick(0.1f);
    GameObject* countdown = GameObject::find("AdOverlay/Countdown");
    ASSERT_NE(countdown, nullptr);
    // At most one 0.1 s frame has been counted, and 4.9 s left must still read as 5.
    EXPECT_EQ(countdown->getComponent<Text>()->text, "Reward in 5 s");
    // About 4.6 s have run by the end of this, so the reward is still due; 0.7 s more passes the 5
    // s mark.
    runSeconds(4.5f);
    EXPECT_FALSE(journal.has("reward Reward"));
    runSeconds(0.7f);
    ASSERT_TRUE(waitFor([&] { return journal.has("closed"); }));
    // The order matters: the reward comes before the close, so a game may settle it when the ad
    // closes.
    EXPECT_THAT(journal.take(), ::testing::ElementsAre("reward Reward", "closed"));
}

TEST_F(DesktopAdsTest, RewardedClosedEarlyEarnsNothing) {
    DesktopAdMob admob;
    auto ad = admob.createRewardedAd("unit");
    ad->onUserEarnedReward.add([this](const AdMobReward&) { journal.add("reward"); });
    ad->onAdClosed.add([this] { journal.add("closed"); });
    ad->loadAd(AdMobRequest{});
    ASSERT_TRUE(waitFor([&] { return ad->isLoaded(); }));
    ad->show();
    runSeconds(1.f);
    GameObject::find("AdOverlay/Close")->getComponent<Button>()->click();
    ASSERT_TRUE(waitFor([&] { return journal.has("closed"); }));
    // Checked only after "closed" has arrived; a reward is raised before that event, so its
    // absence by now is final.
    EXPECT_FALSE(journal.has("reward"));
}

// Writes listener calls into the journal as one line each, such as "finish rewardedVideo Skipped".
// It keeps only a reference, so the journal must outlive it.
class UnityJournal : public UnityAdsListener {
public:
    explicit UnityJournal(Journal& j) : j_(j) {}
    void onUnityAdsReady(const std::string& p) override { j_.add("ready " + p); }
    void onUnityAdsDidError(const std::string& m) override { j_.add("error " + m); }
    void onUnityAdsDidStart(const std::string& p) override { j_.add("start " + p); }
    void onUnityAdsDidFinish(const std::string& p, UnityShowResult r) override {
        j_.add("finish " + p + " " + std::string(toString(r)));
    }

private:
    Journal& j_;
};

TEST_F(DesktopAdsTest, UnityPlacementsBecomeReadyAndPlayInTheOverlay) {
    DesktopUnityAds unity;
    UnityJournal listener(journal);
    unity.addListener(listener);
    unity.initialize("game", true);
    EXPECT_TRUE(unity.isTestMode());
    unity.show("rewardedVideo");  // nothing loaded yet
    // An unready placement still ends with a finish call, with the result Failed, so a caller
    // waiting for the end is not left hanging.
    ASSERT_TRUE(waitFor([&] { return journal.has("finish rewardedVideo Failed"); }));

    unity.load("video");
    unity.load("rewardedVideo");
    ASSERT_TRUE(waitFor([&] { return unity.isReady("rewardedVideo") && unity.isReady("video"); }));
    unity.show("rewardedVideo");
    // Showing uses up the loaded ad; the placement needs another load before it can play again.
    EXPECT_FALSE(unity.isReady("rewardedVideo"));
    runSeconds(5.3f);
    ASSERT_TRUE(waitFor([&] { return journal.has("finish rewardedVideo Finished"); }));

    unity.show();  // the default placement, "video": an interstitial, ended by Close
    engine.tick(0.1f);
    GameObject::find("AdOverlay/Close")->getComponent<Button>()->click();
    ASSERT_TRUE(waitFor([&] { return journal.has("finish video Finished"); }));
    EXPECT_TRUE(journal.has("start video"));
    EXPECT_TRUE(journal.allOffThread(std::this_thread::get_id()));
    // The listener is declared after unity and is destroyed before it, so it is taken off the list
    // while both still exist.
    unity.removeListener(listener);
}

TEST_F(DesktopAdsTest, UnityRewardedClosedEarlyIsSkippedAndBannerShowsOnlyWhenAsked) {
    DesktopUnityAds unity;
    UnityJournal listener(journal);
    unity.addListener(listener);
    unity.initialize("game", false);
    unity.load("rewardedVideo");
    unity.loadBanner("Banner");
    ASSERT_TRUE(waitFor([&] { return unity.isReady("rewardedVideo") && unity.isReady("Banner"); }));
    // Loading a banner makes it ready but must not put it on screen; only showBanner does that.
    EXPECT_FALSE(unity.bannerShown());
    unity.setBannerPosition(UnityBannerPosition::BottomCenter);
    unity.showBanner("Banner");
    EXPECT_EQ(unity.bannerShown(), "Banner");
    unity.hideBanner(false);
    EXPECT_FALSE(unity.bannerShown());

    unity.show("rewardedVideo");
    // Only 0.1 s of the 5 s has run when Close is clicked, so the result is Skipped, not Finished.
    engine.tick(0.1f);
    GameObject::find("AdOverlay/Close")->getComponent<Button>()->click();
    ASSERT_TRUE(waitFor([&] { return journal.has("finish rewardedVideo Skipped"); }));
    unity.removeListener(listener);
}

}  // namespace
}  // namespace cf
