/*
 * Implements the ad objects on one SdkWorker shared by all ads of a DesktopAdMob. Loads are queued
 * there with a delay and then roll the fill rate. For interstitials and rewarded videos, show()
 * uses up the loaded flag, queues the opening event and puts up an overlay on the calling thread;
 * the overlay's end callback queues the close. Tasks and callbacks capture a shared pointer to the
 * ad, which keeps it alive until they are freed. The flags are atomic because the worker and the
 * callers both touch them.
 */
#include "sdk/admob/DesktopAdMob.h"

#include <atomic>

#include "engine/platform/Log.h"
#include "sdk/admob/DesktopAdOverlay.h"

namespace cf {

namespace {

constexpr const char* kNoFill = "No fill";

// Loads roll the fill rate after the load delay, on the worker.
template <class Ad>
void loadLater(const std::shared_ptr<SdkWorker>& worker, std::shared_ptr<Ad> ad) {
    // The delay is read now, but the fill rate is rolled when the task runs. The flag is set
    // before the event is raised, so a handler that asks isLoaded() gets the matching answer.
    worker->postAfter(DesktopAdSettings::loadDelay(), [ad] {
        if (DesktopAdSettings::rollFill()) {
            ad->markLoaded(true);
            ad->onAdLoaded.raise("loaded");
        } else {
            ad->markLoaded(false);
            ad->onAdFailedToLoad.raise(kNoFill);
        }
    });
}

// Tracks visibility as three flags and draws nothing. A hide() made before the load finishes still
// holds, since loading sets loaded_ alone; destroy() is final because nothing here clears its
// flag.
class Banner : public AdMobBannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::string id, std::optional<AdMobAdSize> size, std::shared_ptr<SdkWorker> worker)
        : AdMobBannerView(std::move(id)), size_(size), worker_(std::move(worker)) {}

    void loadAd(const AdMobRequest&) override {
        auto self = shared_from_this();
        worker_->postAfter(DesktopAdSettings::loadDelay(), [self] {
            // Checked before the roll, so a missing size fails even at a fill rate of 1.
            if (!self->size_) {
                self->onAdFailedToLoad.raise("Banner without a size");
            } else if (DesktopAdSettings::rollFill()) {
                self->loaded_ = true;
                self->onAdLoaded.raise("loaded");
            } else {
                self->onAdFailedToLoad.raise(kNoFill);
            }
        });
    }
    void show() override { hidden_ = false; }
    void hide() override { hidden_ = true; }
    void destroy() override { destroyed_ = true; }
    bool isVisible() const override { return loaded_ && !hidden_ && !destroyed_; }

private:
    std::optional<AdMobAdSize> size_;
    std::shared_ptr<SdkWorker> worker_;
    std::atomic<bool> loaded_ = false, hidden_ = false, destroyed_ = false;
};

class Interstitial : public AdMobInterstitial, public std::enable_shared_from_this<Interstitial> {
public:
    Interstitial(std::string id, std::shared_ptr<SdkWorker> worker)
        : AdMobInterstitial(std::move(id)), worker_(std::move(worker)) {}

    void markLoaded(bool on) { loaded_ = on; }
    void loadAd(const AdMobRequest&) override {
        if (!destroyed_) loadLater(worker_, shared_from_this());
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        // exchange() tests and clears the flag in one step, so one load allows one show; a second
        // call returns without raising events.
        if (!loaded_.exchange(false)) return;
        auto self = shared_from_this();
        // Posted before the overlay exists. Opening and close both go through the worker without
        // delay, so its ordering keeps the opening first.
        worker_->post([self] { self->onAdOpening.raise(); });
        showAdOverlay(AdOverlayKind::Interstitial, "AdMob interstitial", [self](bool) {
            self->worker_->post([self] { self->onAdClosed.raise(); });
        });
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

private:
    std::shared_ptr<SdkWorker> worker_;
    std::atomic<bool> loaded_ = false, destroyed_ = false;
};

class Rewarded : public AdMobRewardedAd, public std::enable_shared_from_this<Rewarded> {
public:
    Rewarded(std::string id, std::shared_ptr<SdkWorker> worker) : AdMobRewardedAd(std::move(id)), worker_(std::move(worker)) {}

    void markLoaded(bool on) { loaded_ = on; }
    void loadAd(const AdMobRequest&) override { loadLater(worker_, shared_from_this()); }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        auto self = shared_from_this();
        // Unlike the interstitial, a show without a loaded ad reports its failure, on the worker
        // like the other events.
        if (!loaded_.exchange(false)) {
            worker_->post([self] { self->onAdFailedToShow.raise("The ad is not ready"); });
            return;
        }
        worker_->post([self] { self->onAdOpening.raise(); });
        showAdOverlay(AdOverlayKind::Rewarded, "AdMob rewarded video", [self](bool earned) {
            // Both events come from one task with the reward first, so by the time the close is
            // raised the reward handlers have already run.
            self->worker_->post([self, earned] {
                if (earned) self->onUserEarnedReward.raise(AdMobReward{"Reward", 1.0});
                self->onAdClosed.raise();
            });
        });
    }

private:
    std::shared_ptr<SdkWorker> worker_;
    std::atomic<bool> loaded_ = false;
};

}  // namespace

DesktopAdMob::DesktopAdMob() : worker_(std::make_shared<SdkWorker>()) {}

// Ads that outlive this object keep the worker object too, but it now refuses their posts, so they
// can queue no further events.
DesktopAdMob::~DesktopAdMob() { worker_->stop(); }

void DesktopAdMob::initialize(std::string_view appId) {
    // An empty id leaves the SDK uninitialised, and turns the flag back off after an earlier
    // success. The create methods do not consult it.
    initialized_ = !appId.empty();
    if (!appId.empty()) Log::info("AdMob (desktop): initialised with " + std::string(appId));
}

bool DesktopAdMob::isInitialized() const { return initialized_; }

std::shared_ptr<AdMobBannerView> DesktopAdMob::createBanner(std::string adUnitId, std::optional<AdMobAdSize> size,
                                                            AdMobAdPosition) {
    return std::make_shared<Banner>(std::move(adUnitId), size, worker_);
}

std::shared_ptr<AdMobInterstitial> DesktopAdMob::createInterstitial(std::string adUnitId) {
    return std::make_shared<Interstitial>(std::move(adUnitId), worker_);
}

std::shared_ptr<AdMobRewardedAd> DesktopAdMob::createRewardedAd(std::string adUnitId) {
    return std::make_shared<Rewarded>(std::move(adUnitId), worker_);
}

}  // namespace cf
