/*
 * Drives the ad networks for the game. The manager takes the installed SDKs when it wakes, starts
 * the configuration download in start, and sets the networks up each time a configuration is
 * announced as applied. AdMob and Unity callbacks don't touch it directly: they post tasks to a
 * mutex-guarded inbox, which update empties on the main thread. A show call walks the placement's
 * networks in order of preference, stops at the first that shows an ad, and for AdMob and Unity
 * starts a coroutine that requests the next ad a second later. With allEnabled off, the show and
 * banner calls do nothing but log.
 */
#include "suite/ads/TolmoAdsManager.h"

#include <charconv>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "suite/ads/AdMediationServerController.h"
#include "suite/ads/AdNetworks.h"
#include "suite/ads/TolmoConstants.h"
#include "suite/ads/TolmoUtils.h"
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"
#include "suite/plugins/TolmoFacade.h"
#include "suite/plugins/TolmoLogsManager.h"
#include "suite/plugins/TolmoLookup.h"
#include "suite/plugins/TolmoNames.h"
#include "suite/plugins/TolmoNativeAlert.h"

namespace cf {

namespace {

constexpr const char* kRewardedNotAvailable = "Rewarded video not available, Try again later.";

std::string numberText(double v) {
    char buffer[32];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, whatever the locale: 10.0 becomes "10" and 0.5 becomes "0.5". That text fits in 32
    // characters, so the "0" is only a guard.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

UnityBannerPosition unityBannerPosition(BannerPosition p) {
    switch (p) {
    case BannerPosition::Top: return UnityBannerPosition::TopCenter;
    case BannerPosition::Bottom: return UnityBannerPosition::BottomCenter;
    case BannerPosition::TopLeft: return UnityBannerPosition::TopLeft;
    case BannerPosition::TopRight: return UnityBannerPosition::TopRight;
    case BannerPosition::BottomLeft: return UnityBannerPosition::BottomLeft;
    case BannerPosition::BottomRight: return UnityBannerPosition::BottomRight;
    // Center has no case of its own and ends here as TopRight, the same corner that the AdMob
    // conversion gives it.
    default: return UnityBannerPosition::TopRight;
    }
}

// In test mode a real id gives way to the network's sample id, for the rest of the process.
void useSampleIdInTestMode(bool testMode, std::optional<std::string>& id, const char* sample) {
    // Overwrites the stored setting itself. Callers rule out an empty id first, so a network
    // without an id stays off in test mode too.
    if (testMode) id = sample;
}

const PlaceHolder* findPlaceholder(const std::vector<PlaceHolder>& list, PlaceholderName name) {
    // The first match wins when a name is repeated. The pointer refers into the list, so it is
    // valid only until the configuration is replaced.
    for (const PlaceHolder& p : list)
        if (p._placeholderName == name) return &p;
    return nullptr;
}

}  // namespace

void TolmoAdsManager::Inbox::post(MainThreadTask task) {
    // May be called from any thread. Once the inbox is closed the task is dropped, so an SDK
    // callback that comes after the manager's end has no effect.
    const std::lock_guard lock(mutex);
    if (!closed) tasks.push_back(std::move(task));
}

TolmoAdsManager::TolmoAdsManager() = default;

TolmoAdsManager::~TolmoAdsManager() {
    // A listener leaves the SDK before it dies (removeListener waits for a callback in flight).
    if (unity_ && unityListening_) unity_->removeListener(*this);
    // The ad handlers share ownership of the inbox and can outlive the manager, so it is closed
    // rather than just abandoned. The lock is taken only after removeListener has returned: that
    // call waits for a running callback, which may itself need this mutex to post, and holding it
    // there would deadlock.
    const std::lock_guard lock(inbox_->mutex);
    inbox_->closed = true;
    inbox_->tasks.clear();
}

// Null when no service is registered or when the registered one is of another class.
TolmoAdsManager* TolmoAdsManager::Instance() { return dynamic_cast<TolmoAdsManager*>(TolmoAdsService::Instance()); }

void TolmoAdsManager::info(std::string_view text) const { TolmoLogsManager::DebugLog(*this, text); }
void TolmoAdsManager::error(std::string_view text) const { TolmoLogsManager::DebugLogError(*this, text); }

// ---- start-up -------------------------------------------------------------------------------

void TolmoAdsManager::awake() {
    // Only the first live manager registers. A later one marks itself and asks for its object to
    // be destroyed; the mark keeps onEnable and start idle should they still run for it.
    if (TolmoAdsService* live = registeredInstance(); live && live != this) {
        duplicate_ = true;
        GameObject::destroy(gameObject());
        return;
    }
    registerInstance(*this);
    keepAcrossScenes(gameObject());
    // Taken after the duplicate check, so a duplicate holds no SDK. Networks installed later do
    // not reach a manager that is already awake.
    admob_ = AdNetworks::admob();
    unity_ = AdNetworks::unity();
}

void TolmoAdsManager::onEnable() {
    // Zero stands for "not subscribed", so enabling twice does not set the networks up twice for
    // one configuration.
    if (duplicate_ || configSubscription_ != 0) return;
    // The callback captures this manager, so onDisable has to remove it before the manager goes
    // away; onDestroy calls onDisable for that reason.
    configSubscription_ = AdMediationServerController::onPopulateTolmoAdsParmsCallback().add([this] { IntializeAdnetworks(); });
}

void TolmoAdsManager::onDisable() {
    if (configSubscription_ == 0) return;
    AdMediationServerController::onPopulateTolmoAdsParmsCallback().remove(configSubscription_);
    configSubscription_ = 0;
}

void TolmoAdsManager::start() {
    if (duplicate_) return;
    // Overrides the value set with the scene, so that the gate is open for what is logged until a
    // document sets the flag.
    tolmoLogs = true;
    startCoroutine(AdMediationServerController::Instance().DownloadAdsData(*this));
}

void TolmoAdsManager::update() { handleNetworkEvents(); }

void TolmoAdsManager::onDestroy() {
    onDisable();
    for (const int id : crossPromoSubscriptions_) {
        CrossPromoInterstitial::_onAdLoaded.remove(id);
        CrossPromoInterstitial::_onAdOpening.remove(id);
        CrossPromoInterstitial::_onAdClosed.remove(id);
    }
    crossPromoSubscriptions_.clear();
    if (unity_ && unityListening_) unity_->removeListener(*this);
    // Cleared so that the destructor, which makes the same check, does not remove the listener a
    // second time.
    unityListening_ = false;
    const std::lock_guard lock(inbox_->mutex);
    inbox_->closed = true;
    inbox_->tasks.clear();
}

std::size_t TolmoAdsManager::pendingNetworkEvents() const {
    const std::lock_guard lock(inbox_->mutex);
    return inbox_->tasks.size();
}

void TolmoAdsManager::handleNetworkEvents() {
    std::vector<MainThreadTask> tasks;
    {
        const std::lock_guard lock(inbox_->mutex);
        // Takes the whole batch under the lock and runs it after release. A task can then cause
        // another post without deadlocking on the mutex, and a task posted meanwhile waits for the
        // next call.
        tasks.swap(inbox_->tasks);
    }
    for (MainThreadTask& task : tasks) task(*this);
}

void TolmoAdsManager::ReadJsonAdsDataFromFile() {
    const std::optional<std::string> text = Resources::loadText(TolmoConstants::FILE_PATH_ADSDATA);
    // Without the bundled file the settings stay as they are; only the log tells of it.
    if (!text) {
        info("ReadJsonAdsDataFromFile() Ads Json Data Not Found");
        return;
    }
    info("jsonString: " + *text);
    AdMediationServerController::Instance().populateTolmoAdsParamsFromFile(*text, *this);
}

// ---- the gate and initialisation ------------------------------------------------------------

bool TolmoAdsManager::ShouldProceedForAds() {
    if (allEnabled) return true;
    info("Ads are disabled From Server");
    return false;
}

// Runs on each announced configuration, so it can run more than once in a manager's life. It goes
// by the flag of the registered manager and does nothing when there is none or its ads are off.
void TolmoAdsManager::IntializeAdnetworks() {
    const auto* registered = dynamic_cast<const TolmoAdsManager*>(registeredInstance());
    if (!registered || !registered->allEnabled) return;
    initializeAdmob();
    initializeUnityAds();
    subscribeCrossPromotion();
}

void TolmoAdsManager::initializeAdmob() {
    if (!ShouldProceedForAds()) return;
    TolmoAdNetworkIDS& ids = _tolmoAdNetworkIDS;

    // An empty app id skips only the SDK's initialisation. The banner, interstitial and rewarded
    // steps below go by their own ids.
    if (isEmptyId(ids._admobAppID)) {
        info("Admob App Id empty");
    } else {
        useSampleIdInTestMode(inTestMode, ids._admobAppID, kSampleAppId);
        if (admob_) admob_->initialize(*ids._admobAppID);
    }

    const TolmoBannerMediation& banner = _tolmoAdType._tolmoBannerMediation;
    if (!banner._isEnabled) {
        info("Banner Ad Disbale");
    } else if (banner._adNetworkName.empty() || banner._adNetworkName.front() != AdNetworkName::ADMOB) {
        info("Admob Banner Ad not at No.1 in list");
    } else if (isEmptyId(ids._admobBannerID)) {
        info("AdmobBanner Id empty");
    } else {
        useSampleIdInTestMode(inTestMode, ids._admobBannerID, kSampleBannerId);
        if (admob_) {
            bannerView = admob_->createBanner(*ids._admobBannerID,
                                              TolmoUtils::GetAdmobBannerSizeFromTolmoBannerSize(banner._size),
                                              TolmoUtils::GetAdmobBannerPosFromTolmoBannerPos(banner._position));
            bannerView->loadAd(AdMobRequest{});
        }
        // showBanner and hideBanner choose their SDK by this value.
        _currentBannerNetwork = AdNetworkName::ADMOB;
    }

    if (isEmptyId(ids._admobInterstitialID)) {
        info("AdmobInterstitial ID Empty");
    } else {
        useSampleIdInTestMode(inTestMode, ids._admobInterstitialID, kSampleInterstitialId);
        if (admob_) {
            AM_Interstitial = admob_->createInterstitial(*ids._admobInterstitialID);
            // Attached before the request goes out, so that the outcome of the first load is not
            // missed.
            attachInterstitialHandlers(*AM_Interstitial);
        }
        RequestAdmobInterstitial();
    }

    // Called without a condition because it checks the gate and its own id itself.
    RequestAdmobRewardedVideo();
}

void TolmoAdsManager::attachInterstitialHandlers(AdMobInterstitial& ad) {
    // The handlers hold the inbox and not the manager. They can fire on an SDK thread, even after
    // the manager is gone, and then reach nothing but a closed inbox.
    const std::shared_ptr<Inbox> inbox = inbox_;
    ad.onAdLoaded.add([inbox](const std::string& text) {
        // The text is copied into the task, since the referenced string need not live until the
        // main thread runs it.
        inbox->post([text](TolmoAdsManager& m) { m.info("AM_Interstitial_OnAdLoaded " + text); });
    });
    ad.onAdFailedToLoad.add([inbox](const std::string& message) {
        inbox->post([message](TolmoAdsManager& m) { m.info("AM_Interstitial_OnAdFailedToLoad " + message); });
    });
}

void TolmoAdsManager::attachRewardedHandlers(AdMobRewardedAd& ad) {
    const std::shared_ptr<Inbox> inbox = inbox_;
    ad.onAdLoaded.add([inbox](const std::string&) {
        inbox->post([](TolmoAdsManager& m) { m.info("HandleRewardedAdLoaded event received"); });
    });
    ad.onAdFailedToLoad.add([inbox](const std::string& message) {
        inbox->post([message](TolmoAdsManager& m) {
            m.info("HandleRewardedAdFailedToLoad event received with message: " + message);
        });
    });
    ad.onAdOpening.add([inbox] {
        inbox->post([](TolmoAdsManager& m) { m.info("HandleRewardedAdOpening event received"); });
    });
    ad.onAdFailedToShow.add([inbox](const std::string& message) {
        inbox->post([message](TolmoAdsManager& m) {
            m.info("HandleRewardedAdFailedToShow event received with message: " + message);
        });
    });
    ad.onAdClosed.add([inbox] {
        inbox->post([](TolmoAdsManager& m) {
            m.info("HandleRewardedAdClosed event received");
            // Started from inside the task so that the coroutine begins on the main thread and not
            // on the thread that reported the close.
            m.startCoroutine(m.RequestRewardedCR(AdNetworkName::ADMOB));
        });
    });
    ad.onUserEarnedReward.add([inbox](const AdMobReward& reward) {
        inbox->post([reward](TolmoAdsManager& m) { m.onRewardEarned(reward); });
    });
}

void TolmoAdsManager::liftAudioPause() { AudioDevice::setListenerPaused(false); }

void TolmoAdsManager::onRewardEarned(const AdMobReward& reward) {
    // An amount of 10 with the type "coins" logs "received for 10 coins".
    info("HandleRewardedAdRewarded event received for " + numberText(reward.amount) + " " + reward.type);
    // The sound comes back before the game's callback runs, so the callback finds the listener
    // already unpaused.
    liftAudioPause();
    if (tmpOnRewardedComplete) tmpOnRewardedComplete(kRewardedAdState, kRewardedAdTag);
}

void TolmoAdsManager::initializeUnityAds() {
    if (!ShouldProceedForAds()) return;
    if (isEmptyId(_tolmoAdNetworkIDS._unityAppID)) {
        info("Unity Ads ID Empty");
        return;
    }
    if (unity_) {
        unity_->initialize(*_tolmoAdNetworkIDS._unityAppID, inTestMode);
        // A second configuration initialises and loads again but must not add the listener twice,
        // or each event would be handled twice. It is added before the loads so that their ready
        // events have a receiver.
        if (!unityListening_) unity_->addListener(*this);
        unityListening_ = true;
        unity_->load(UnityAdVideoPlacement);
        unity_->load(UnityAdRewardPlacement);
    }
    const TolmoBannerMediation& banner = _tolmoAdType._tolmoBannerMediation;
    if (!banner._isEnabled) {
        info("Banner Ad Disbale");
    } else if (!banner._adNetworkName.empty() && banner._adNetworkName.front() == AdNetworkName::UNITY) {
        if (unity_) unity_->loadBanner(UnityAdBannerPlacement);
        _currentBannerNetwork = AdNetworkName::UNITY;
    } else {
        // An empty network list ends here as well, not only one that starts with another network.
        info("Unity Banner Ad not at No.1 in list");
    }
}

void TolmoAdsManager::subscribeCrossPromotion() {
    if (!crossPromoSubscriptions_.empty()) return;  // a second configuration keeps one subscription
    // Unlike the SDK handlers this one captures the manager itself and logs at once, without the
    // inbox, so it must not outlive the manager.
    crossPromoSubscriptions_.push_back(
        CrossPromoInterstitial::_onAdLoaded.add([this](const std::string& type) { info("_onAdLoaded: " + type); }));
    crossPromoSubscriptions_.push_back(CrossPromoInterstitial::_onAdOpening.add([](const std::string&) {}));
    crossPromoSubscriptions_.push_back(CrossPromoInterstitial::_onAdClosed.add([](const std::string&) {}));
}

// ---- Unity Ads listener (SDK thread) ----------------------------------------------------------

void TolmoAdsManager::onUnityAdsReady(const std::string& placementId) {
    // The listener methods do no work on the SDK's thread beyond copying their arguments into a
    // task.
    inbox_->post([placementId](TolmoAdsManager& m) { m.info("Unity ads: OnUnityAdsReady " + placementId); });
}

void TolmoAdsManager::onUnityAdsDidError(const std::string& message) {
    inbox_->post([message](TolmoAdsManager& m) { m.error("Unity ads: OnUnityAdsDidError " + message); });
}

void TolmoAdsManager::onUnityAdsDidStart(const std::string&) {}

void TolmoAdsManager::onUnityAdsDidFinish(const std::string& placementId, UnityShowResult result) {
    inbox_->post([placementId, result](TolmoAdsManager& m) { m.unityAdsFinished(placementId, result); });
}

void TolmoAdsManager::unityAdsFinished(const std::string& placementId, UnityShowResult result) {
    // Placement and result are joined without a space, so a rewarded video seen to the end logs
    // "rewardedVideoFinished".
    info("Unity Ads: OnUnityAdsDidFinish() " + placementId + std::string(toString(result)));
    // A video that was skipped or failed is logged but earns nothing.
    if (result != UnityShowResult::Finished) return;
    liftAudioPause();
    // The audio pause is lifted for either video placement, but only the rewarded one may call the
    // game back; a finished interstitial must not pay out.
    if (tmpOnRewardedComplete && placementId == UnityAdRewardPlacement)
        tmpOnRewardedComplete(kRewardedAdState, kRewardedAdTag);
}

// ---- requests and reloads -------------------------------------------------------------------

void TolmoAdsManager::RequestAdmobInterstitial() {
    if (!ShouldProceedForAds()) return;
    // The interstitial object and its handlers are reused from one load to the next, whereas the
    // rewarded request below builds a new ad each time.
    if (AM_Interstitial) AM_Interstitial->loadAd(AdMobRequest{});
}

void TolmoAdsManager::RequestUnityInterstitial() {
    if (unity_) unity_->load(UnityAdVideoPlacement);
}

void TolmoAdsManager::RequestAdmobRewardedVideo() {
    if (!ShouldProceedForAds()) return;
    if (isEmptyId(_tolmoAdNetworkIDS._admobRewardedID)) {
        info("Admob Rewarded ID Empty");
        return;
    }
    useSampleIdInTestMode(inTestMode, _tolmoAdNetworkIDS._admobRewardedID, kSampleRewardedId);
    if (!admob_) return;
    // Each request replaces the previous ad object, so the handlers have to be attached anew, and
    // before the load.
    AM_rewardedAd = admob_->createRewardedAd(*_tolmoAdNetworkIDS._admobRewardedID);
    attachRewardedHandlers(*AM_rewardedAd);
    AM_rewardedAd->loadAd(AdMobRequest{});
}

void TolmoAdsManager::RequestUnityRewardedAds() {
    if (unity_) unity_->load(UnityAdRewardPlacement);
}

Routine TolmoAdsManager::RequestInterstitialCR(AdNetworkName network) {
    // Waits a second of real time, so the length of the frames makes no difference. A network
    // other than Unity or AdMob then requests nothing.
    co_await waitRealtime(1.f);
    if (network == AdNetworkName::UNITY) RequestUnityInterstitial();
    else if (network == AdNetworkName::ADMOB) RequestAdmobInterstitial();
}

Routine TolmoAdsManager::RequestRewardedCR(AdNetworkName network) {
    co_await waitRealtime(1.f);
    if (network == AdNetworkName::UNITY) RequestUnityRewardedAds();
    else if (network == AdNetworkName::ADMOB) RequestAdmobRewardedVideo();
}

// ---- show operations --------------------------------------------------------------------------

bool TolmoAdsManager::showAdmobInterstitial() {
    if (!ShouldProceedForAds()) return false;
    if (isEmptyId(_tolmoAdNetworkIDS._admobInterstitialID)) {
        info("AdmobInterstitial ID Empty");
        return false;
    }
    // False tells the walk in ShowInterstitial to try the next network; true means that an ad was
    // handed to the SDK for showing.
    if (!AM_Interstitial || !AM_Interstitial->isLoaded()) return false;
    AM_Interstitial->show();
    return true;
}

bool TolmoAdsManager::ShowUnityInterstitial() {
    if (!ShouldProceedForAds()) return false;
    if (isEmptyId(_tolmoAdNetworkIDS._unityAppID)) {
        info("Unity Ads ID Empty");
        return false;
    }
    if (!unity_ || !unity_->isReady(UnityAdVideoPlacement)) {
        info("Unity Ad not available");
        return false;
    }
    TolmoFacade::LogEvent("ShowUnityInterstitial");
    unity_->show();
    return true;
}

bool TolmoAdsManager::ShowTolmoAdsInterstitial() {
    if (!ShouldProceedForAds()) return false;
    CrossPromoInterstitial* ad = CrossPromoInterstitial::Instance();
    // The cross-promotion object may not exist at all, which counts the same as having no ad
    // loaded.
    if (!ad || !ad->isLoaded()) {
        info("TolmoAd Ad not available");
        return false;
    }
    ad->showInterstitial();
    return true;
}

bool TolmoAdsManager::showAdmobRewardedAds() {
    if (!ShouldProceedForAds()) return false;
    if (isEmptyId(_tolmoAdNetworkIDS._admobRewardedID)) {
        info("AdmobRewarded ID Empty");
        return false;
    }
    // No line is logged here, so an AdMob ad that is not loaded shows up in the log only as the
    // walk moving on to the next network.
    if (!AM_rewardedAd || !AM_rewardedAd->isLoaded()) return false;
    TolmoFacade::LogEvent("showAdmobRewardedAds");
    AM_rewardedAd->show();
    return true;
}

bool TolmoAdsManager::ShowUnityRewardedAds() {
    if (!ShouldProceedForAds()) return false;
    if (isEmptyId(_tolmoAdNetworkIDS._unityAppID)) {
        info("Unity Ads ID Empty");
        return false;
    }
    if (!unity_ || !unity_->isReady(UnityAdRewardPlacement)) {
        info("Unity Rewarded Ad not available");
        return false;
    }
    TolmoFacade::LogEvent("ShowUnityRewardedAds");
    unity_->show(UnityAdRewardPlacement);
    return true;
}

// ---- placement walks ----------------------------------------------------------------------------

void TolmoAdsManager::ShowInterstitial(PlaceholderName placeholderName) {
    if (!ShouldProceedForAds()) return;
    const std::string name(tolmoName(placeholderName));
    const PlaceHolder* entry = findPlaceholder(_tolmoAdType._tolmoInterstitialMediation._placeHolder, placeholderName);
    if (!entry) {
        info("ShowInterstitial(): PlaceholderName " + name + " Not Found Write in Json Server File or in Code");
        return;
    }
    info("ShowInterstitial(): PlaceholderName " + name + " Found");
    // The walk may change the configuration (nothing does today), so it works on a copy.
    const std::vector<AdNetworkName> networks = entry->_adNetworkName;
    for (const AdNetworkName network : networks) {
        const std::string net(tolmoName(network));
        const std::string found = "ShowInterstitial(): Adnetwork " + net + " Found";
        const std::string notFound = "ShowInterstitial(): Adnetwork " + net + " Not Found Write in Json Server File or in Code";
        switch (network) {
        case AdNetworkName::ADMOB:
            info(found);
            if (showAdmobInterstitial()) {
                // The shown ad is spent, so the next one is requested for the network that was
                // used, and only for that one.
                startCoroutine(RequestInterstitialCR(AdNetworkName::ADMOB));
                return;
            }
            break;
        case AdNetworkName::UNITY:
            info(found);
            if (ShowUnityInterstitial()) {
                startCoroutine(RequestInterstitialCR(AdNetworkName::UNITY));
                return;
            }
            break;
        case AdNetworkName::TOLMOADS:
            info(found);
            // Cross-promotion gets no reload from here.
            if (ShowTolmoAdsInterstitial()) return;
            break;
        case AdNetworkName::FACEBOOK: info(found); break;
        case AdNetworkName::APPLOVIN:
        case AdNetworkName::IRONSOURCE: break;
        // NONE, which unknown names in the document turn into, is logged and passed over; the walk
        // goes on to the next entry.
        default: info(notFound); break;
        }
    }
}

void TolmoAdsManager::ShowRewardedVideo(PlaceholderName placeholderName, OnRewardedComplete rewardedcallback) {
    if (!ShouldProceedForAds()) return;
    // Stored after the gate but before the lookup: with ads off the earlier callback stays, while
    // a call for an unknown placement already replaces it. The reward tasks read it later, when
    // the SDK reports.
    tmpOnRewardedComplete = std::move(rewardedcallback);
    const std::string name(tolmoName(placeholderName));
    const PlaceHolder* entry = findPlaceholder(_tolmoAdType._tolmoRewardedMediation._placeHolder, placeholderName);
    if (!entry) {
        info("ShowRewardedVideo(): PlaceholderName " + name + " Not Found Write in Json Server File or in Code");
        return;
    }
    info("ShowRewardedVideo(): PlaceholderName " + name + " Found");
    const std::vector<AdNetworkName> networks = entry->_adNetworkName;
    for (const AdNetworkName network : networks) {
        const std::string net(tolmoName(network));
        const std::string found = "ShowRewardedVideo(): Adnetwork " + net + " Found";
        const std::string notFound = "ShowRewardedVideo(): Adnetwork " + net + " Not Found Write in Json Server File or in Code";
        switch (network) {
        case AdNetworkName::ADMOB:
            info(found);
            if (showAdmobRewardedAds()) {
                startCoroutine(RequestRewardedCR(AdNetworkName::ADMOB));
                return;
            }
            break;
        case AdNetworkName::UNITY:
            info(found);
            if (ShowUnityRewardedAds()) {
                startCoroutine(RequestRewardedCR(AdNetworkName::UNITY));
                return;
            }
            break;
        case AdNetworkName::FACEBOOK: info(found); break;
        case AdNetworkName::APPLOVIN:
        case AdNetworkName::IRONSOURCE: break;
        default:
            // The cross-promotion interstitial has no rewarded form: the walk ends here, no alert.
            info(notFound);
            return;
        }
    }
    // Reached when each listed network was tried without success or the list is empty. {UNITY,
    // ADMOB} with nothing loaded gives the alert, {UNITY, TOLMOADS} does not.
    TolmoNativeAlert::showAlertBox(kRewardedNotAvailable);
}

// ---- banner -----------------------------------------------------------------------------------

Routine TolmoAdsManager::unityBannerWhenReady() {
    for (;;) {
        if (unity_ && unity_->isReady(UnityAdBannerPlacement)) {
            // The position is read when the banner is ready, not when it was asked for, so a
            // configuration applied during the wait still counts.
            unity_->setBannerPosition(unityBannerPosition(_tolmoAdType._tolmoBannerMediation._position));
            unity_->showBanner(UnityAdBannerPlacement);
            co_return;
        }
        // Asks again every half second, with no limit on the number of tries.
        co_await waitSeconds(0.5f);
    }
}

void TolmoAdsManager::showBanner() {
    if (!ShouldProceedForAds()) return;
    // Unity's banner may still be loading, so showing it is left to a coroutine; AdMob's is an
    // object that can be told at once. Before either network has claimed the banner the call does
    // nothing.
    if (_currentBannerNetwork == AdNetworkName::UNITY) startCoroutine(unityBannerWhenReady());
    else if (_currentBannerNetwork == AdNetworkName::ADMOB && bannerView) bannerView->show();
}

void TolmoAdsManager::hideBanner() {
    if (!ShouldProceedForAds()) return;
    if (_currentBannerNetwork == AdNetworkName::UNITY) {
        if (unity_) unity_->hideBanner(false);
    } else if (_currentBannerNetwork == AdNetworkName::ADMOB && bannerView) {
        bannerView->hide();
    }
}

void TolmoAdsManager::destroyBanner() {
    if (!ShouldProceedForAds()) return;
    // Concerns the AdMob banner only, as no object is held here for Unity's.
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();  // a destroyed banner is gone: later show/hide calls find nothing
    }
}

}  // namespace cf
