/*
 * Imitates the Unity Ads SDK on the desktop, with loads and listener callbacks run as tasks on an
 * SdkWorker and ads shown as an overlay. A load waits out a delay, rolls for a fill and, on
 * success, puts the placement in the ready set; show takes it out again. The game's calls and the
 * worker's tasks meet in Shared under its mutex, which is not held while a callback is raised.
 */
#include "sdk/unityads/DesktopUnityAds.h"

#include <mutex>

#include "sdk/admob/DesktopAdOverlay.h"

namespace cf {

struct DesktopUnityAds::Shared {
    mutable std::mutex mutex;
    bool initialized = false;
    bool testMode = false;
    bool alive = true;  // cleared when the SDK object goes: queued callbacks then do nothing
    // Placements that are filled and not yet used up. Being a set, it holds two fills of one
    // placement as a single show.
    std::set<std::string, std::less<>> ready;
    std::optional<std::string> bannerShown;
    std::optional<UnityBannerPosition> bannerPosition;
};

DesktopUnityAds::DesktopUnityAds() : shared_(std::make_shared<Shared>()), worker_(std::make_shared<SdkWorker>()) {}

DesktopUnityAds::~DesktopUnityAds() {
    {
        // A load task that reaches its check while stop is waiting then returns without a
        // callback. The lock must end before stop, or that task would wait for the mutex while
        // stop waits for the task.
        const std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
    }
    worker_->stop();  // waits for a task in flight; nothing queued runs afterwards
}

void DesktopUnityAds::initialize(std::string_view gameId, bool testMode) {
    const std::lock_guard lock(shared_->mutex);
    // An empty id also undoes an earlier initialization, while testMode is stored either way.
    shared_->initialized = !gameId.empty();
    shared_->testMode = testMode;
}

bool DesktopUnityAds::isInitialized() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->initialized;
}

bool DesktopUnityAds::isTestMode() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->testMode;
}

void DesktopUnityAds::load(std::string_view placementId) {
    // Copied because the task runs after this call returns, when the text behind the caller's view
    // may be gone.
    const std::string id(placementId);
    worker_->postAfter(DesktopAdSettings::loadDelay(), [this, id] {
        bool filled = false;
        {
            const std::lock_guard lock(shared_->mutex);
            // Tested when the delay is over, not when load is called, so initializing in between
            // is early enough. Without it the load ends with no callback at all.
            if (!shared_->alive || !shared_->initialized) return;
            filled = DesktopAdSettings::rollFill();
            if (filled) shared_->ready.insert(id);
        }
        if (filled) notifyReady(id);
        else notifyError("No fill for placement " + id);
    });
}

bool DesktopUnityAds::isReady(std::string_view placementId) const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->ready.find(placementId) != shared_->ready.end();
}

void DesktopUnityAds::show(std::string_view placementId) {
    const std::string id(placementId);
    bool wasReady = false;
    {
        const std::lock_guard lock(shared_->mutex);
        // Finding and erasing under one lock keeps two shows at the same time from both using a
        // single fill.
        if (const auto it = shared_->ready.find(id); it != shared_->ready.end()) {
            shared_->ready.erase(it);
            wasReady = true;
        }
    }
    if (!wasReady) {
        // Both callbacks sit in one task, so the listener hears the error before the finish with
        // Failed.
        worker_->post([this, id] {
            notifyError("Placement " + id + " is not ready");
            notifyFinish(id, UnityShowResult::Failed);
        });
        return;
    }
    // Posted before the overlay opens, so the start is queued ahead of the finish that closing the
    // overlay posts.
    worker_->post([this, id] { notifyStart(id); });
    const bool rewarded = id == kRewardedPlacement;
    // The worker outlives this object only as a stopped worker, which runs nothing more.
    std::weak_ptr<SdkWorker> worker = worker_;
    showAdOverlay(rewarded ? AdOverlayKind::Rewarded : AdOverlayKind::Interstitial, "Unity Ads: " + id,
                  [this, worker, id, rewarded](bool earned) {
                      const auto w = worker.lock();
                      if (!w) return;
                      // A rewarded video closed early is skipped; an interstitial ends when closed.
                      const UnityShowResult result = !rewarded || earned ? UnityShowResult::Finished : UnityShowResult::Skipped;
                      // The overlay's callback does not use `this` itself; it only passes it to a
                      // task, which a stopped worker will not run.
                      w->post([this, id, result] { notifyFinish(id, result); });
                  });
}

void DesktopUnityAds::loadBanner(std::string_view placementId) { load(placementId); }

void DesktopUnityAds::setBannerPosition(UnityBannerPosition position) {
    const std::lock_guard lock(shared_->mutex);
    shared_->bannerPosition = position;
}

void DesktopUnityAds::showBanner(std::string_view placementId) {
    const std::lock_guard lock(shared_->mutex);
    // A placement that is not ready is ignored without an error. Unlike show, this leaves the fill
    // in place, so a hidden banner can be shown again without another load.
    if (shared_->ready.find(placementId) != shared_->ready.end()) shared_->bannerShown = std::string(placementId);
}

void DesktopUnityAds::hideBanner(bool destroy) {
    const std::lock_guard lock(shared_->mutex);
    shared_->bannerShown.reset();
    // With destroy, "Banner" has to be loaded again before showBanner accepts it.
    if (destroy) shared_->ready.erase("Banner");
}

std::optional<std::string> DesktopUnityAds::bannerShown() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->bannerShown;
}

std::optional<UnityBannerPosition> DesktopUnityAds::bannerPosition() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->bannerPosition;
}

}  // namespace cf
