#pragma once
// The rate-us action: this game's page in the app store.
#include <string>
#include <string_view>

namespace cf {

struct TolmoNativeRateUs {
    // The Android store's details page, before the package identifier.
    static constexpr std::string_view kGoogleStoreDetails = "https://play.google.com/store/apps/details?id=";

    // Opens "market://details?id=" + the application's package identifier.
    static void openNativeRateUs();

    // What the game's rate-us button does (the global state's rateUsS): the analytics event
    // RateUsBtn, then the store page: the web form on Android, the native link on iOS, nothing
    // elsewhere.
    static void rateUsS();
};

}  // namespace cf
