#pragma once
// The one component that shows ads: interstitials and rewarded videos per placement from the
// placement's ordered network list, and the banner. It fetches its configuration when first
// active and sets the networks up once the configuration is applied.
//
// Network SDKs call back on their own threads. Every such event is queued and handled on the
// main thread, in update(), before any log line, audio change or game callback happens.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "sdk/admob/AdMob.h"
#include "sdk/unityads/UnityAds.h"
#include "suite/ads/TolmoAdConfig.h"
#include "suite/plugins/TolmoAdsService.h"

namespace cf {

template <class T>
class Reflector;

class TolmoAdsManager : public TolmoAdsService, private UnityAdsListener {
public:
    // Configuration (written by AdMediationServerController); `tolmoLogs` is the service's.
    bool allEnabled = false;
    bool inTestMode = false;
    TolmoAdType _tolmoAdType;
    TolmoAdNetworkIDS _tolmoAdNetworkIDS;

    OnRewardedComplete tmpOnRewardedComplete;  // the callback of the latest ShowRewardedVideo
    std::string UnityAdRewardPlacement = "rewardedVideo";
    std::string UnityAdVideoPlacement = "video";
    std::string UnityAdBannerPlacement = "Banner";
    std::shared_ptr<AdMobBannerView> bannerView;
    std::shared_ptr<AdMobInterstitial> AM_Interstitial;
    std::shared_ptr<AdMobRewardedAd> AM_rewardedAd;
    AdNetworkName _currentBannerNetwork = AdNetworkName::NONE;

    // AdMob's published sample ids, used in test mode.
    static constexpr const char* kSampleAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr const char* kSampleBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kSampleInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kSampleRewardedId = "ca-app-pub-3940256099942544/5224354917";

    TolmoAdsManager();
    ~TolmoAdsManager() override;

    static TolmoAdsManager* Instance();

    // Façade operations.
    void ShowInterstitial(PlaceholderName placeholderName) override;
    void ShowRewardedVideo(PlaceholderName placeholderName, OnRewardedComplete rewardedcallback) override;
    void showBanner() override;
    void hideBanner() override;
    void destroyBanner() override;

    // The gate: false, with "Ads are disabled From Server", while ads are off.
    bool ShouldProceedForAds();

    // Each returns true when it started showing an ad.
    bool showAdmobInterstitial();
    bool ShowUnityInterstitial();
    bool ShowTolmoAdsInterstitial();
    bool showAdmobRewardedAds();
    bool ShowUnityRewardedAds();

    void RequestAdmobInterstitial();
    void RequestUnityInterstitial();
    void RequestAdmobRewardedVideo();
    void RequestUnityRewardedAds();
    Routine RequestInterstitialCR(AdNetworkName network);
    Routine RequestRewardedCR(AdNetworkName network);

    // Runs when the configuration has been applied.
    void IntializeAdnetworks();
    // Loads the packaged copy of the configuration and applies it.
    void ReadJsonAdsDataFromFile();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static void reflect(Reflector<TolmoAdsManager>& r);

    // Network events waiting for the main thread (tests look at it).
    std::size_t pendingNetworkEvents() const;
    // Handles the queued network events now; update() calls it every frame.
    void handleNetworkEvents();

private:
    using MainThreadTask = std::function<void(TolmoAdsManager&)>;
    // Shared with every SDK handler; outlives the manager, and drops what arrives after it died.
    struct Inbox {
        mutable std::mutex mutex;
        std::vector<MainThreadTask> tasks;
        bool closed = false;
        void post(MainThreadTask task);
    };

    void info(std::string_view text) const;
    void error(std::string_view text) const;

    void initializeAdmob();
    void initializeUnityAds();
    void subscribeCrossPromotion();
    void attachRewardedHandlers(AdMobRewardedAd& ad);
    void attachInterstitialHandlers(AdMobInterstitial& ad);
    void onRewardEarned(const AdMobReward& reward);
    Routine unityBannerWhenReady();

    // UnityAdsListener, called on the SDK's thread: each only queues.
    void onUnityAdsReady(const std::string& placementId) override;
    void onUnityAdsDidError(const std::string& message) override;
    void onUnityAdsDidStart(const std::string& placementId) override;
    void onUnityAdsDidFinish(const std::string& placementId, UnityShowResult result) override;

    void unityAdsFinished(const std::string& placementId, UnityShowResult result);
    void liftAudioPause();

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::shared_ptr<AdMobSdk> admob_;
    std::shared_ptr<UnityAdsSdk> unity_;
    bool duplicate_ = false;           // a second manager: it removes itself and does nothing
    bool unityListening_ = false;
    int configSubscription_ = 0;
    std::vector<int> crossPromoSubscriptions_;
};

}  // namespace cf
