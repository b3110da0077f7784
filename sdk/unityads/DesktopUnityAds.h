#pragma once
// Unity Ads on the desktop: placements become ready a short delay after their load, with the
// fill rate of DesktopAdSettings; "rewardedVideo" plays as a rewarded video and every other
// placement as an interstitial, in the "AdOverlay" panel. Listener callbacks arrive on the SDK's
// worker thread. show() must be called on the main thread.
#include <atomic>
#include <memory>
#include <optional>
#include <set>

#include "sdk/SdkWorker.h"
#include "sdk/unityads/UnityAds.h"

namespace cf {

class DesktopUnityAds : public UnityAdsSdk {
public:
    using UnityAdsSdk::isReady;
    using UnityAdsSdk::show;

    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    DesktopUnityAds();
    ~DesktopUnityAds() override;

    void initialize(std::string_view gameId, bool testMode) override;
    bool isInitialized() const override;
    bool isTestMode() const override;

    void load(std::string_view placementId) override;
    bool isReady(std::string_view placementId) const override;
    const std::string& defaultPlacement() const override { return defaultPlacement_; }
    void show(std::string_view placementId) override;

    void loadBanner(std::string_view placementId) override;
    void setBannerPosition(UnityBannerPosition position) override;
    void showBanner(std::string_view placementId) override;
    void hideBanner(bool destroy) override;

    std::optional<std::string> bannerShown() const;
    std::optional<UnityBannerPosition> bannerPosition() const;

private:
    struct Shared;  // what the worker's tasks reach, kept alive by them
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<SdkWorker> worker_;
    std::string defaultPlacement_ = "video";
};

}  // namespace cf
