#pragma once
// The ads manager as game code, the façade and the log gate reach it. The one implementation is
// the suite's TolmoAdsManager (suite/ads); keeping the contract here lets the gate and the façade
// work, and be tested, without knowing how ads are shown.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "suite/plugins/TolmoTypes.h"

namespace cf {

class TolmoAdsService : public Behaviour {
public:
    // The log gate's switch (TolmoLogsManager prints only while it is on).
    bool tolmoLogs = false;

    virtual void ShowInterstitial(PlaceholderName placeholderName) = 0;
    virtual void ShowRewardedVideo(PlaceholderName placeholderName, OnRewardedComplete rewardedcallback) = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;

    // The registered manager, by the suite's lookup rule. A manager found by searching the
    // scenes (rather than registered at its creation) also gets its `tolmoLogs` switched on.
    static TolmoAdsService* Instance();

protected:
    // For the manager's creation step: the live registered manager, if any, and registering.
    static TolmoAdsService* registeredInstance();
    static void registerInstance(TolmoAdsService& manager);

private:
    static Ref<TolmoAdsService> instance_;
};

}  // namespace cf
