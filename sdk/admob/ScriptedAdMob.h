#pragma once

#include "sdk/admob/AdMob.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace cf {

// AdMob for tests. Nothing happens by itself: the test says when a load succeeds or fails and
// raises every event, from any thread it likes (the events are SdkEvents, safe to raise from
// another thread, which is how the ads manager's hand-over to the main thread gets exercised).
// Showing only counts and uses up the loaded ad.

class ScriptedAdMobBanner : public AdMobBannerView {
public:
    ScriptedAdMobBanner(std::string adUnitId, std::optional<AdMobAdSize> size, AdMobAdPosition position)
        : AdMobBannerView(std::move(adUnitId)), size_(size), position_(position) {}

    void loadAd(const AdMobRequest&) override { ++loadCount_; }
    void show() override { hidden_ = false; }
    void hide() override { hidden_ = true; }
    void destroy() override { destroyed_ = true; }
    bool isVisible() const override { return loaded_ && !hidden_ && !destroyed_; }

    void completeLoad(const std::string& text = "loaded");
    void failLoad(const std::string& message);

    int loadCount() const { return loadCount_; }
    bool isDestroyed() const { return destroyed_; }
    std::optional<AdMobAdSize> size() const { return size_; }
    AdMobAdPosition position() const { return position_; }

private:
    std::optional<AdMobAdSize> size_;
    AdMobAdPosition position_;
    std::atomic<int> loadCount_ = 0;
    std::atomic<bool> loaded_ = false, hidden_ = false, destroyed_ = false;
};

class ScriptedAdMobInterstitial : public AdMobInterstitial {
public:
    using AdMobInterstitial::AdMobInterstitial;

    void loadAd(const AdMobRequest&) override { ++loadCount_; }
    bool isLoaded() const override { return loaded_; }
    void show() override;
    void destroy() override { destroyed_ = true; loaded_ = false; }

    void setLoaded(bool loaded) { loaded_ = loaded; }
    void completeLoad(const std::string& text = "loaded");
    void failLoad(const std::string& message);

    int loadCount() const { return loadCount_; }
    int showCount() const { return showCount_; }            // shows of a loaded ad
    int refusedShowCount() const { return refusedShowCount_; }  // show() while nothing was loaded
    bool isDestroyed() const { return destroyed_; }

private:
    std::atomic<int> loadCount_ = 0, showCount_ = 0, refusedShowCount_ = 0;
    std::atomic<bool> loaded_ = false, destroyed_ = false;
};

class ScriptedAdMobRewardedAd : public AdMobRewardedAd {
public:
    using AdMobRewardedAd::AdMobRewardedAd;

    void loadAd(const AdMobRequest&) override { ++loadCount_; }
    bool isLoaded() const override { return loaded_; }
    void show() override;

    void setLoaded(bool loaded) { loaded_ = loaded; }
    void completeLoad(const std::string& text = "loaded");
    void failLoad(const std::string& message);
    // The whole of a watched video: opening, the reward, closed.
    void watchToEnd(const AdMobReward& reward = {"coins", 1.0});

    int loadCount() const { return loadCount_; }
    int showCount() const { return showCount_; }
    int refusedShowCount() const { return refusedShowCount_; }

private:
    std::atomic<int> loadCount_ = 0, showCount_ = 0, refusedShowCount_ = 0;
    std::atomic<bool> loaded_ = false;
};

class ScriptedAdMob : public AdMobSdk {
public:
    void initialize(std::string_view appId) override;
    bool isInitialized() const override;

    std::shared_ptr<AdMobBannerView> createBanner(std::string adUnitId, std::optional<AdMobAdSize> size,
                                                  AdMobAdPosition position) override;
    std::shared_ptr<AdMobInterstitial> createInterstitial(std::string adUnitId) override;
    std::shared_ptr<AdMobRewardedAd> createRewardedAd(std::string adUnitId) override;

    std::vector<std::string> initializedAppIds() const;
    // Every object made so far, oldest first; last*() is null when none was made.
    std::vector<std::shared_ptr<ScriptedAdMobBanner>> banners() const;
    std::vector<std::shared_ptr<ScriptedAdMobInterstitial>> interstitials() const;
    std::vector<std::shared_ptr<ScriptedAdMobRewardedAd>> rewardedAds() const;
    std::shared_ptr<ScriptedAdMobBanner> lastBanner() const;
    std::shared_ptr<ScriptedAdMobInterstitial> lastInterstitial() const;
    std::shared_ptr<ScriptedAdMobRewardedAd> lastRewardedAd() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> appIds_;
    std::vector<std::shared_ptr<ScriptedAdMobBanner>> banners_;
    std::vector<std::shared_ptr<ScriptedAdMobInterstitial>> interstitials_;
    std::vector<std::shared_ptr<ScriptedAdMobRewardedAd>> rewarded_;
};

} // namespace cf
