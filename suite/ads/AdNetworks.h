#pragma once
// The ad network SDKs the ads manager talks to. The app installs the desktop ones, tests the
// scripted ones; a manager takes what is installed when it wakes and keeps it for its life.
#include <memory>

#include "sdk/admob/AdMob.h"
#include "sdk/unityads/UnityAds.h"

namespace cf {

class AdNetworks {
public:
    static void install(std::shared_ptr<AdMobSdk> admob, std::shared_ptr<UnityAdsSdk> unity);
    static std::shared_ptr<AdMobSdk> admob();     // null when none is installed
    static std::shared_ptr<UnityAdsSdk> unity();  // null when none is installed
    static void reset();
};

}  // namespace cf
