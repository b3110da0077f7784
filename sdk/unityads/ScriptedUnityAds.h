#pragma once

#include "sdk/unityads/UnityAds.h"

#include <optional>
#include <set>

namespace cf {

// Unity Ads for tests. The test decides which placements are ready and raises every listener
// callback, from any thread. Calls are recorded in order; show() uses up a ready placement.
class ScriptedUnityAds : public UnityAdsSdk {
public:
    using UnityAdsSdk::isReady;
    using UnityAdsSdk::show;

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

    // What the test scripts.
    void setReady(std::string_view placementId, bool ready);
    void raiseReady(const std::string& placementId);  // marks it ready, then tells the listeners
    void raiseError(const std::string& message) const { notifyError(message); }
    void raiseStart(const std::string& placementId) const { notifyStart(placementId); }
    void raiseFinish(const std::string& placementId, UnityShowResult result) const {
        notifyFinish(placementId, result);
    }

    // What the code under test did.
    struct Initialization {
        std::string gameId;
        bool testMode;
    };
    std::vector<Initialization> initializations() const;
    std::vector<std::string> loads() const;         // placement ids, in call order
    std::vector<std::string> shows() const;         // placements shown while ready
    std::vector<std::string> refusedShows() const;  // show() of a placement that was not ready
    std::vector<std::string> bannerLoads() const;
    std::optional<UnityBannerPosition> bannerPosition() const;
    std::optional<std::string> bannerShown() const;  // the placement on screen, if any
    bool bannerDestroyed() const;

private:
    mutable std::mutex mutex_;
    std::string defaultPlacement_ = "video";
    std::vector<Initialization> initializations_;
    std::set<std::string, std::less<>> ready_;
    std::vector<std::string> loads_, shows_, refusedShows_, bannerLoads_;
    std::optional<UnityBannerPosition> bannerPosition_;
    std::optional<std::string> bannerShown_;
    bool bannerDestroyed_ = false;
};

} // namespace cf
