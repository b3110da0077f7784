/*
 * Hands out scripted ads and keeps a shared pointer to each, so the code under test uses an ad
 * through its interface while the test drives the same object. The usual path is create,
 * completeLoad or failLoad, then show, which uses up the loaded flag and adds to one of two
 * counters. One mutex guards the lists and app ids; the ads' own state is atomic and lies outside
 * it, and events are raised without that mutex held.
 */
#include "sdk/admob/ScriptedAdMob.h"

namespace cf {

namespace {

// Takes no lock itself: callers already hold mutex_, which is not recursive.
template <class T>
std::shared_ptr<T> lastOf(const std::vector<std::shared_ptr<T>>& list) {
    return list.empty() ? nullptr : list.back();
}

} // namespace

void ScriptedAdMobBanner::completeLoad(const std::string& text) {
    // Set before the event is raised, so a handler that asks about the ad at once already finds it
    // loaded.
    loaded_ = true;
    onAdLoaded.raise(text);
}

void ScriptedAdMobBanner::failLoad(const std::string& message) {
    // Also drops an ad loaded earlier, so a failed reload leaves nothing to show.
    loaded_ = false;
    onAdFailedToLoad.raise(message);
}

void ScriptedAdMobInterstitial::show() {
    // Test and reset are one atomic step, so of two simultaneous shows of one loaded ad, one
    // counts as shown and the other as refused.
    if (loaded_.exchange(false))
        ++showCount_;
    else
        ++refusedShowCount_;
}

void ScriptedAdMobInterstitial::completeLoad(const std::string& text) {
    loaded_ = true;
    onAdLoaded.raise(text);
}

void ScriptedAdMobInterstitial::failLoad(const std::string& message) {
    loaded_ = false;
    onAdFailedToLoad.raise(message);
}

void ScriptedAdMobRewardedAd::show() {
    if (loaded_.exchange(false))
        ++showCount_;
    else
        ++refusedShowCount_;
}

void ScriptedAdMobRewardedAd::completeLoad(const std::string& text) {
    loaded_ = true;
    onAdLoaded.raise(text);
}

void ScriptedAdMobRewardedAd::failLoad(const std::string& message) {
    loaded_ = false;
    onAdFailedToLoad.raise(message);
}

// Only raises the events: it neither checks nor clears the loaded flag and leaves the show
// counters alone, so a test that needs those calls show() as well.
void ScriptedAdMobRewardedAd::watchToEnd(const AdMobReward& reward) {
    onAdOpening.raise();
    onUserEarnedReward.raise(reward);
    onAdClosed.raise();
}

void ScriptedAdMob::initialize(std::string_view appId) {
    const std::lock_guard lock(mutex_);
    // Repeated calls are kept, not merged, so a test can notice a double initialization.
    appIds_.emplace_back(appId);
}

bool ScriptedAdMob::isInitialized() const {
    const std::lock_guard lock(mutex_);
    return !appIds_.empty();
}

std::shared_ptr<AdMobBannerView> ScriptedAdMob::createBanner(std::string adUnitId,
                                                             std::optional<AdMobAdSize> size,
                                                             AdMobAdPosition position) {
    auto banner = std::make_shared<ScriptedAdMobBanner>(std::move(adUnitId), size, position);
    const std::lock_guard lock(mutex_);
    // The list shares ownership, so the banner stays open to inspection after the game drops its
    // pointer.
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<AdMobInterstitial> ScriptedAdMob::createInterstitial(std::string adUnitId) {
    auto ad = std::make_shared<ScriptedAdMobInterstitial>(std::move(adUnitId));
    const std::lock_guard lock(mutex_);
    interstitials_.push_back(ad);
    return ad;
}

std::shared_ptr<AdMobRewardedAd> ScriptedAdMob::createRewardedAd(std::string adUnitId) {
    auto ad = std::make_shared<ScriptedAdMobRewardedAd>(std::move(adUnitId));
    const std::lock_guard lock(mutex_);
    rewarded_.push_back(ad);
    return ad;
}

std::vector<std::string> ScriptedAdMob::initializedAppIds() const {
    const std::lock_guard lock(mutex_);
    return appIds_;
}

std::vector<std::shared_ptr<ScriptedAdMobBanner>> ScriptedAdMob::banners() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can loop over it while other threads
    // create more ads.
    return banners_;
}

std::vector<std::shared_ptr<ScriptedAdMobInterstitial>> ScriptedAdMob::interstitials() const {
    const std::lock_guard lock(mutex_);
    return interstitials_;
}

std::vector<std::shared_ptr<ScriptedAdMobRewardedAd>> ScriptedAdMob::rewardedAds() const {
    const std::lock_guard lock(mutex_);
    return rewarded_;
}

std::shared_ptr<ScriptedAdMobBanner> ScriptedAdMob::lastBanner() const {
    const std::lock_guard lock(mutex_);
    return lastOf(banners_);
}

std::shared_ptr<ScriptedAdMobInterstitial> ScriptedAdMob::lastInterstitial() const {
    const std::lock_guard lock(mutex_);
    return lastOf(interstitials_);
}

std::shared_ptr<ScriptedAdMobRewardedAd> ScriptedAdMob::lastRewardedAd() const {
    const std::lock_guard lock(mutex_);
    return lastOf(rewarded_);
}

} // namespace cf
