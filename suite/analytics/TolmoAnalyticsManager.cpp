/*
 * Sends game events to a Flurry service once the manager's awake has run, analytics are enabled
 * and a key is present. awake registers one manager and removes a later duplicate, and onEnable
 * subscribes it to the configuration notification, which starts the service if the settings allow.
 * start runs a coroutine that awaits the settings download and then reports the launch events.
 * Predefined events become text first, so they pass the same gates as free text. The service sits
 * in a static slot, not in the manager.
 */
#include "suite/analytics/TolmoAnalyticsManager.h"

#include <climits>
#include <cstdlib>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "sdk/analytics/DesktopFlurry.h"
#include "sdk/analytics/Flurry.h"
#include "suite/analytics/TolmoAnalyticConstants.h"
#include "suite/analytics/TolmoAnalyticsServerController.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoLogsManager.h"
#include "suite/plugins/TolmoLookup.h"
#include "suite/plugins/TolmoNames.h"

namespace cf {
namespace {

// Held while the slot is read, filled or replaced. It is released before the caller uses the
// service, so it does not serialise logEvent or start calls.
std::mutex serviceMutex;
std::shared_ptr<FlurrySdk>& serviceSlot() {
    static std::shared_ptr<FlurrySdk> service;
    return service;
}

std::string numbered(std::string_view before, int number, std::string_view after) {
    std::string text(before);
    text += std::to_string(number);
    text += after;
    return text;
}

}  // namespace

Ref<TolmoAnalyticsManager> TolmoAnalyticsManager::instance_;

TolmoAnalyticsManager* TolmoAnalyticsManager::Instance() { return tolmoLookup(instance_); }

// Passing null empties the slot, and the next analyticsService call then creates a DesktopFlurry.
// A replacement is not started here; IntializeFlurry has to run again for that.
void TolmoAnalyticsManager::setAnalyticsService(std::shared_ptr<FlurrySdk> service) {
    const std::lock_guard lock(serviceMutex);
    serviceSlot() = std::move(service);
}

// The reference is borrowed from the slot, so fetch it anew for each use instead of keeping it
// across a setAnalyticsService call, which may release the object.
FlurrySdk& TolmoAnalyticsManager::analyticsService() {
    const std::lock_guard lock(serviceMutex);
    std::shared_ptr<FlurrySdk>& slot = serviceSlot();
    if (!slot) slot = std::make_shared<DesktopFlurry>();
    return *slot;
}

// Events with fixed text ignore the number. The others insert it as given, sign included:
// LevelPlay with 3 gives level-3-play, while -3 would give level--3-play, which is why LogEvent
// removes the sign first.
std::string TolmoAnalyticsManager::getStringFromEventType(TolmoAnalyticsEvent event, int number) {
    using E = TolmoAnalyticsEvent;
    switch (event) {
    case E::DomainName: return "DomainName";
    case E::VersionNo: return "VersionNo";
    case E::GameLaunch: return "GameLaunch";
    case E::PlayBtn: return "play-btn-click";
    case E::SettingsBtn: return "settings-btn-click";
    case E::RateUsBtn: return "rateus-btn-click";
    case E::RateUsInGame: return "rateus-in-game";
    case E::RateUsYes: return "rateus-yes";
    case E::RateUsNo: return "rateus-no";
    case E::MoreGamesBtn: return "moregames-btn-click";
    case E::ExitBtn: return "exit-btn-click";
    case E::HelpBtn: return "help-ban-click";
    case E::ShopOpen: return "shop-open";
    case E::WatchVideoUnlockLvl: return "watch-video-UnlcokLVL";
    case E::WatchVideoEarnCoins: return "watch-video-EarnCoins";
    case E::PlayerPurchased: return numbered("player-", number, "-purchased");
    case E::PlayerSelect: return numbered("player-", number, "-selected");
    case E::VehiclePurchased: return numbered("vehicle-", number, "-purchased");
    case E::VehicleSelect: return numbered("vehicle-", number, "-selected");
    case E::WeaponPurchased: return numbered("weapon-", number, "-purchased");
    case E::WeaponSelect: return numbered("weapon-", number, "-selected");
    case E::ToolPurchased: return numbered("tool-", number, "-purchased");
    case E::ToolSelect: return numbered("tool-", number, "-selected");
    case E::ItemPurchased: return numbered("item-", number, "-purchased");
    case E::ItemSelect: return numbered("item-", number, "-selected");
    case E::LevelPlay: return numbered("level-", number, "-play");
    case E::LevelFailed: return numbered("level-", number, "-failed");
    case E::LevelComplete: return numbered("level-", number, "-complete");
    case E::GameModeSelected: return numbered("gamemode-", number, "-selected");
    case E::OnApplicationPause: return "OnApplicationPause";
    case E::OnApplicationResume: return "OnApplicationResume";
    case E::OnApplicationQuit: return "OnApplicationQuit";
    }
    // Reached for a value that matches no case above. Without a default label, compilers can warn
    // when a new enumerator has no case.
    return "unrecognized";
}

// The gates run in a fixed order: creation, enabled flag, debug echo, key. The echo comes before
// the key check, so in debug mode an event shows in the log even when no key lets it reach the
// service.
void TolmoAnalyticsManager::LogEvent(std::string_view EventName) {
    if (!isFromAwake) {
        TolmoLogsManager::DebugLogError(*this, "LOAD SPLASH SCREEN ANALYTICS NOT WORKING...");
        return;
    }
    if (!ShouldProceedForAnalytics()) return;
    if (debugMode) TolmoLogsManager::DebugLog(*this, std::string("TolmoAnalytics EVENT: ").append(EventName));
    // The service's answer changes nothing for the game.
    if (ShouldProceedForFlurry()) (void)analyticsService().logEvent(EventName);
}

void TolmoAnalyticsManager::LogEvent(TolmoAnalyticsEvent event) { LogEvent(getStringFromEventType(event, 0)); }

void TolmoAnalyticsManager::LogEvent(TolmoAnalyticsEvent event, int number) {
    // |INT_MIN| does not fit an int; the nearest number that does is sent instead of a negative.
    const int magnitude = number == INT_MIN ? INT_MAX : std::abs(number);
    LogEvent(getStringFromEventType(event, magnitude));
}

bool TolmoAnalyticsManager::ShouldProceedForAnalytics() {
    if (analyticsEnabled) return true;
    TolmoLogsManager::DebugLog(*this, "Analytics are disabled From Server");
    return false;
}

bool TolmoAnalyticsManager::ShouldProceedForFlurry() {
    if (!ShouldProceedForAnalytics()) return false;
    if (_adAnalyticsIDS.flurryID && !_adAnalyticsIDS.flurryID->empty()) return true;
    TolmoLogsManager::DebugLog(*this, "Flurry Id empty");
    return false;
}

// Checks the key but not analyticsEnabled; onConfigurationApplied does that before calling.
void TolmoAnalyticsManager::IntializeFlurry() {
    if (!_adAnalyticsIDS.flurryID || _adAnalyticsIDS.flurryID->empty()) {
        TolmoLogsManager::DebugLog(*this, "Flurry Id empty");
        return;
    }
    FlurryOptions options;
    options.crashReporting = true;
    // Copied when the service starts, so debugMode has to be settled by then; a later change is
    // not passed on until the next start.
    options.logEnabled = debugMode;
    options.logLevel = FlurryLogLevel::Verbose;
    analyticsService().start(*_adAnalyticsIDS.flurryID, options);
}

void TolmoAnalyticsManager::ReadJsonAdsDataFromFile() {
    const std::optional<std::string> text = Resources::loadText(TolmoAnalyticConstants::FILE_PATH_AnalyticData);
    if (!text) {
        TolmoLogsManager::DebugLogError(*this, "ReadJsonAdsDataFromFile() Analytics Json Data Not Found");
        return;
    }
    TolmoLogsManager::DebugLog(*this, "jsonString: " + *text);
    TolmoAnalyticsServerController::Instance().populateTolmoAnalyticsParamsFromFile(*text, *this);
}

void TolmoAnalyticsManager::awake() {
    isFromAwake = true;
    // A registered manager that is already destroyed does not count, so a new one can take its
    // place. Otherwise the newcomer destroys its own object and leaves instance_ untouched.
    if (TolmoAnalyticsManager* live = instance_.get(); live && live != this && !live->isDestroyed()) {
        GameObject::destroy(gameObject());
        return;
    }
    instance_ = Ref<TolmoAnalyticsManager>(this);
    keepAcrossScenes(gameObject());
}

void TolmoAnalyticsManager::onEnable() {
    // A second manager on its way out must not start the service when the notification comes.
    if (subscription_ != 0 || gameObject().isDestroyed()) return;
    // The callback captures this, so the subscription must be removed before the manager goes
    // away; onDisable does so with the id kept here. Zero means not subscribed.
    subscription_ = TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback().add(
        [this] { onConfigurationApplied(); });
}

void TolmoAnalyticsManager::onDisable() {
    if (subscription_ == 0) return;
    TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback().remove(subscription_);
    subscription_ = 0;
}

// The notification carries no settings, so the flags and the key must already be stored in the
// manager when it is raised.
void TolmoAnalyticsManager::onConfigurationApplied() {
    if (ShouldProceedForAnalytics()) IntializeFlurry();
}

void TolmoAnalyticsManager::start() {
    // A second manager that removed itself at creation must not fetch or report anything.
    if (isDestroyed() || gameObject().isDestroyed()) return;
    startCoroutine(startUp());
}

Routine TolmoAnalyticsManager::startUp() {
    Routine download = TolmoAnalyticsServerController::Instance().DownloadAllJsonData(*this);
    // The launch events wait for the download so that they are judged by the settings in force
    // afterwards. If analytics are then disabled, LogEvent drops them and startUpDone_ still
    // becomes true.
    co_await std::move(download);
    LogEvent("GameLaunch-" + std::string(Application::identifier()));
    LogEvent("VersionNo-" + std::string(Application::version()));
    LogEvent("DomainName_" + std::string(tolmoName(TolmoAllPluginsDonotDestroy::domain())));
    startUpDone_ = true;
}

void TolmoAnalyticsManager::onApplicationQuit() { LogEvent(TolmoAnalyticsEvent::OnApplicationQuit); }

}  // namespace cf
