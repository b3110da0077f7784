/*
 * Forwards game calls to the ads manager, the cross-promotion client, the splash code and the
 * analytics manager. The managers and the client are looked up afresh on each call and no pointer
 * is kept, so one that appears or goes away between calls is noticed. Where the lookup finds
 * nothing, ads and icon calls do nothing, and LogEvent reports an error.
 */
#include "suite/plugins/TolmoFacade.h"

#include "suite/ads/crosspromotion/CrossPromoClientController.h"
#include "suite/ads/hooks/adszManager.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAdsService.h"
#include "suite/plugins/TolmoLogsManager.h"

namespace cf {
namespace {

// A game started without the splash scene has no managers: ads do nothing and analytics says so.
void analyticsMissing() {
    // There is no manager object to pass as the source, so its class name is given as text. The
    // line still goes through the log gate: with no ads manager, or with its switch off, nothing
    // is printed.
    TolmoLogsManager::DebugLogError(TolmoLogSource::named("TolmoAnalyticsManager"),
                                    "LOAD SPLASH SCREEN ANALYTICS NOT WORKING...");
}

}  // namespace

void TolmoFacade::ShowInterstitial(PlaceholderName placeholderName) {
    if (TolmoAdsService* ads = TolmoAdsService::Instance()) ads->ShowInterstitial(placeholderName);
}

void TolmoFacade::ShowRewardedVideo(PlaceholderName placeholderName, OnRewardedComplete rewardedcallback) {
    // Without an ads manager the callback is dropped uncalled, so game code must not wait for it
    // to continue.
    if (TolmoAdsService* ads = TolmoAdsService::Instance())
        ads->ShowRewardedVideo(placeholderName, std::move(rewardedcallback));
}

void TolmoFacade::showBanner() {
    if (TolmoAdsService* ads = TolmoAdsService::Instance()) ads->showBanner();
}

void TolmoFacade::hideBanner() {
    if (TolmoAdsService* ads = TolmoAdsService::Instance()) ads->hideBanner();
}

void TolmoFacade::destroyBanner() {
    if (TolmoAdsService* ads = TolmoAdsService::Instance()) ads->destroyBanner();
}

void TolmoFacade::HideCrossPromotionIcons() {
    if (CrossPromoClientController* client = CrossPromoClientController::Instance()) client->HideIcons();
}

void TolmoFacade::ShowCrossPromotionIcons(CrossPromotionScreen screen) {
    CrossPromoClientController* client = CrossPromoClientController::Instance();
    if (!client) return;
    client->HideIcons();
    // Any screen other than MainMenu gets the Loading layout, so a new screen value needs its own
    // case here.
    client->ShowIcons(screen == CrossPromotionScreen::MainMenu ? CrossPromoClientController::ScreeName::MainMenu
                                                               : CrossPromoClientController::ScreeName::Loading);
}

// This call and HideSplashOverlay go straight to static functions, with no lookup or null test at
// this level.
void TolmoFacade::ShowNewGames(bool on) { adszManager::newGames(on); }

void TolmoFacade::HideSplashOverlay() { adszManager::commonInEveryAwake(); }

// Runs the same lookup as LogEvent but logs nothing when it finds no manager.
bool TolmoFacade::HasAnalytics() { return TolmoAnalyticsManager::Instance() != nullptr; }

void TolmoFacade::LogEvent(std::string_view EventName) {
    if (TolmoAnalyticsManager* analytics = TolmoAnalyticsManager::Instance()) analytics->LogEvent(EventName);
    else analyticsMissing();
}

void TolmoFacade::LogEvent(TolmoAnalyticsEvent event) {
    if (TolmoAnalyticsManager* analytics = TolmoAnalyticsManager::Instance()) analytics->LogEvent(event);
    else analyticsMissing();
}

void TolmoFacade::LogEvent(TolmoAnalyticsEvent event, int number) {
    if (TolmoAnalyticsManager* analytics = TolmoAnalyticsManager::Instance()) analytics->LogEvent(event, number);
    else analyticsMissing();
}

}  // namespace cf
