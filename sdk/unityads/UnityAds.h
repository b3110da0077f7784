#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// The parts of the Unity Ads SDK the ads manager calls: initialisation with a test flag, one
// listener interface, load, ready, show, and the banner.

enum class UnityShowResult { Failed, Skipped, Finished };
std::string_view toString(UnityShowResult result);  // "Failed", "Skipped", "Finished"

enum class UnityBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// The callbacks may come on any thread.
class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void onUnityAdsReady(const std::string& placementId) = 0;
    virtual void onUnityAdsDidError(const std::string& message) = 0;
    virtual void onUnityAdsDidStart(const std::string& placementId) = 0;
    virtual void onUnityAdsDidFinish(const std::string& placementId, UnityShowResult result) = 0;
};

class UnityAdsSdk {
public:
    virtual ~UnityAdsSdk() = default;

    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isTestMode() const = 0;

    virtual void load(std::string_view placementId) = 0;
    virtual bool isReady(std::string_view placementId) const = 0;
    // The default placement, the one show() without a placement plays.
    virtual const std::string& defaultPlacement() const = 0;
    bool isReady() const { return isReady(defaultPlacement()); }
    // Plays a ready placement and uses it up: it is not ready again until loaded again. A
    // placement that is not ready reports an error and a Failed finish.
    virtual void show(std::string_view placementId) = 0;
    void show() { show(defaultPlacement()); }

    // The banner placement becomes ready through loadBanner and is drawn only by showBanner.
    virtual void loadBanner(std::string_view placementId) = 0;
    virtual void setBannerPosition(UnityBannerPosition position) = 0;
    virtual void showBanner(std::string_view placementId) = 0;
    virtual void hideBanner(bool destroy = false) = 0;

    // Listeners are not owned. Once removeListener returns, no callback to that listener is
    // running on another thread and none comes later, so a listener removes itself before it dies.
    void addListener(UnityAdsListener& listener);
    void removeListener(UnityAdsListener& listener);
    std::size_t listenerCount() const;

protected:
    void notifyReady(const std::string& placementId) const;
    void notifyError(const std::string& message) const;
    void notifyStart(const std::string& placementId) const;
    void notifyFinish(const std::string& placementId, UnityShowResult result) const;

private:
    template <class F>
    void notify(F&& call) const;

    mutable std::recursive_mutex dispatchMutex_;
    mutable std::mutex listMutex_;
    std::vector<UnityAdsListener*> listeners_;
};

} // namespace cf
