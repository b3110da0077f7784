#pragma once
// AdMob on the desktop: loads finish after a short delay with the fill rate of DesktopAdSettings,
// interstitials and rewarded videos play in the "AdOverlay" panel, and every event arrives on the
// SDK's own worker thread, as the real SDK's do. show() must be called on the main thread.
#include <atomic>
#include <memory>

#include "sdk/SdkWorker.h"
#include "sdk/admob/AdMob.h"

namespace cf {

class DesktopAdMob : public AdMobSdk {
public:
    DesktopAdMob();
    ~DesktopAdMob() override;

    void initialize(std::string_view appId) override;
    bool isInitialized() const override;

    std::shared_ptr<AdMobBannerView> createBanner(std::string adUnitId, std::optional<AdMobAdSize> size,
                                                  AdMobAdPosition position) override;
    std::shared_ptr<AdMobInterstitial> createInterstitial(std::string adUnitId) override;
    std::shared_ptr<AdMobRewardedAd> createRewardedAd(std::string adUnitId) override;

private:
    std::shared_ptr<SdkWorker> worker_;
    std::atomic<bool> initialized_ = false;
};

}  // namespace cf
