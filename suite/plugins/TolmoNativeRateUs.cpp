/*
 * Logs a rate-us press and then opens the store page in the form the platform takes.
 */
#include "suite/plugins/TolmoNativeRateUs.h"

#include "engine/platform/Application.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {

void TolmoNativeRateUs::openNativeRateUs() {
    Application::openURL("market://details?id=" + std::string(Application::identifier()));
}

void TolmoNativeRateUs::rateUsS() {
    // Logged before the platform is looked at, so a press on desktop counts even though no page
    // opens there.
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::RateUsBtn);
    switch (Application::platform()) {
    case RuntimePlatform::Android:
        Application::openURL(std::string(kGoogleStoreDetails) + std::string(Application::identifier()));
        break;
    case RuntimePlatform::IPhonePlayer: openNativeRateUs(); break;
    case RuntimePlatform::Desktop: break;
    }
}

}  // namespace cf
