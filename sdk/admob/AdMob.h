#pragma once

#include "sdk/SdkEvent.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// The parts of the AdMob SDK the ads manager calls: app initialisation, and banner, interstitial
// and rewarded video objects with load, ready, show and their events. Events may arrive on any
// thread (see SdkEvent).

enum class AdMobAdSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner };
enum class AdMobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// AdMob's default request. It carries nothing here; it exists so that a load reads as it does
// against the real SDK.
struct AdMobRequest {};

struct AdMobReward {
    std::string type;
    double amount = 0.0;
};

// What every AdMob ad object has: its unit id and the load/open/close events.
class AdMobAd {
public:
    explicit AdMobAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    virtual ~AdMobAd() = default;
    AdMobAd(const AdMobAd&) = delete;
    AdMobAd& operator=(const AdMobAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }

    SdkEvent<std::string> onAdLoaded;        // the event's text
    SdkEvent<std::string> onAdFailedToLoad;  // the failure message
    SdkEvent<> onAdOpening;
    SdkEvent<> onAdClosed;

private:
    std::string adUnitId_;
};

class AdMobBannerView : public AdMobAd {
public:
    using AdMobAd::AdMobAd;

    // A banner shows itself as soon as it has loaded, unless it was hidden.
    virtual void loadAd(const AdMobRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual bool isVisible() const = 0;
};

class AdMobInterstitial : public AdMobAd {
public:
    using AdMobAd::AdMobAd;

    virtual void loadAd(const AdMobRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad and uses it up: the next show needs another load.
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// One rewarded video: loaded once, shown once. The ads manager makes a new one for every reload.
class AdMobRewardedAd : public AdMobAd {
public:
    using AdMobAd::AdMobAd;

    virtual void loadAd(const AdMobRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    SdkEvent<std::string> onAdFailedToShow;  // the failure message
    SdkEvent<AdMobReward> onUserEarnedReward;
};

class AdMobSdk {
public:
    virtual ~AdMobSdk() = default;

    virtual void initialize(std::string_view appId) = 0;
    virtual bool isInitialized() const = 0;

    // The objects stay alive while the SDK still has events to deliver on them, even when the
    // caller has let go of them (a rewarded video replaced while it is on screen still reports
    // its reward and its close).
    // A banner without a size cannot load: its load fails with a message.
    virtual std::shared_ptr<AdMobBannerView> createBanner(std::string adUnitId,
                                                          std::optional<AdMobAdSize> size,
                                                          AdMobAdPosition position) = 0;
    virtual std::shared_ptr<AdMobInterstitial> createInterstitial(std::string adUnitId) = 0;
    virtual std::shared_ptr<AdMobRewardedAd> createRewardedAd(std::string adUnitId) = 0;
};

} // namespace cf
