#pragma once
// The ad network SDKs the ads manager talks to. Unset, the desktop ones (made on first use);
// tests install the scripted ones. A manager takes what is installed when it wakes and keeps it
// for its life.
#include <memory>

#include "sdk/admob/AdMob.h"
#include "sdk/unityads/UnityAds.h"

namespace cf {

class AdNetworks {
public:
    static void install(std::shared_ptr<AdMobSdk> admob, std::shared_ptr<UnityAdsSdk> unity);
    static std::shared_ptr<AdMobSdk> admob();
    static std::shared_ptr<UnityAdsSdk> unity();
    static void reset();  // back to the desktop networks
};

}  // namespace cf
