/*
 * Asks a server for the analytics settings document and writes its values into the manager passed
 * in. DownloadAllJsonData builds the address, waits for the request without blocking and hands the
 * parsed body to populateTolmoAnalyticsParamsFromResponse. If the request fails or the body does
 * not parse, it tells the manager to read its file, whose text
 * populateTolmoAnalyticsParamsFromFile puts through the same apply step. Text that does not parse
 * there either ends in PopulateTolmoAnalyticsParamsEmpty, which switches analytics off.
 */
#include "suite/analytics/TolmoAnalyticsServerController.h"

#include <charconv>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/json/Value.h"
#include "engine/net/WebRequest.h"
#include "suite/plugins/ShortText.h"
#include "engine/platform/Application.h"
#include "suite/analytics/TolmoAnalyticConstants.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoDomains.h"
#include "suite/plugins/TolmoLogsManager.h"

namespace cf {
namespace {

// A member counts as present only when it can be read as the documents' rules read it: a flag
// or a string needs a text (string, number or boolean), an object needs to be an object. Any
// other value reads as if the member were missing.
const json::Value* presentText(const json::Value& doc, std::string_view key) {
    const json::Value* v = doc.find(key);
    return v && v->text() ? v : nullptr;
}

const json::Value* presentObject(const json::Value& doc, std::string_view key) {
    const json::Value* v = doc.find(key);
    return v && v->isObject() ? v : nullptr;
}

}  // namespace

SdkEvent<>& TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback() {
    // Built on first use, so a subscriber and the raise below share one event whatever the order
    // of static initialisation.
    static SdkEvent<> event;
    return event;
}

TolmoAnalyticsServerController& TolmoAnalyticsServerController::Instance() {
    static TolmoAnalyticsServerController controller;
    return controller;
}

std::string TolmoAnalyticsServerController::randomSuffix() {
    // Seeded once and then kept, so later calls continue one sequence instead of asking the random
    // device again.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<float> dist(0.0f, 100.0f);
    const float value = dist(engine);
    char buffer[32];
    // to_chars writes no terminating null, so the string is cut at result.ptr. A value of 12.5
    // gives "?random=12.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return "?random=" + std::string(buffer, result.ptr);
}

// The manager is held by reference across the wait, so it must outlive the routine.
Routine TolmoAnalyticsServerController::DownloadAllJsonData(TolmoAnalyticsManager& manager) {
    const std::string base = TolmoDomains::baseAddress(TolmoAllPluginsDonotDestroy::domain());
    // An empty base means there is no root or its domain is NONE. The routine then ends without
    // trying the packaged copy, and the manager keeps the values it had.
    if (base.empty()) {
        TolmoLogsManager::DebugLogError(*this, "Dear Developer Select Domain Name");
        co_return;
    }
    baseURL = base + TolmoAnalyticsURL;
    packagesURL = std::string(Application::identifier()) + ".json";
    // The wait condition captures its own shared_ptr, which keeps the request alive while it is
    // polled.
    const std::shared_ptr<WebRequest> request = WebRequest::get(baseURL + packagesURL + randomSuffix());
    // g++ 12 destroys temporaries of a co_await operand twice: the awaitable is a named local.
    WaitUntil requestDone = waitUntil([request] { return request->isDone(); });
    co_await requestDone;

    // Tested before the general failure so that the log can name the document that was asked for;
    // both branches fall back the same way.
    if (request->isHttpError()) {
        TolmoLogsManager::DebugLogError(manager.gameObject(), request->error());
        TolmoLogsManager::DebugLogError(*this, "Package Name: " + packagesURL + " not Found On Server");
        manager.ReadJsonAdsDataFromFile();
        co_return;
    }
    if (!request->succeeded()) {
        TolmoLogsManager::DebugLogError(*this, request->error());
        manager.ReadJsonAdsDataFromFile();
        co_return;
    }
    const std::string& body = request->text();
    TolmoLogsManager::DebugLog(manager.gameObject(), "AllJsonData: " + shortenedForLog(body));
    const json::ParseResult parsed = json::parse(body);
    if (!parsed.value) {
        // An empty or cut document is as useless as a missing one: the packaged copy serves.
        TolmoLogsManager::DebugLogError(manager.gameObject(), "Error in json response format");
        manager.ReadJsonAdsDataFromFile();
        co_return;
    }
    populateTolmoAnalyticsParamsFromResponse(*parsed.value, manager);
}

void TolmoAnalyticsServerController::populateTolmoAnalyticsParamsFromResponse(const json::Value& document,
                                                                            TolmoAnalyticsManager& manager) {
    using K = TolmoAnalyticConstants;
    const json::Value* enabled = presentText(document, K::KEY_AnalyticsEnabled);
    // A missing flag counts as off. This return leaves debugMode and the IDs as they were and does
    // not raise the event.
    if (!enabled || !enabled->asFlag()) {
        manager.analyticsEnabled = false;
        TolmoLogsManager::DebugLog(manager, "Analytics are Disabled From Server Side");
        return;
    }
    manager.analyticsEnabled = true;
    TolmoLogsManager::DebugLog(manager, "Analytics are enabled From Server Side");

    // Without a readable debug member the manager keeps its current debugMode.
    if (const json::Value* debug = presentText(document, K::KEY_DebugMode)) manager.debugMode = debug->asFlag();

    if (const json::Value* ids = presentObject(document, K::KEY_AnalyticsIDs)) {
        // Both IDs are gathered first and replace the old set together, so IDs from two documents
        // never mix.
        TolmoAdAnalyticsIDS fresh;
        fresh.flurryID = ids->getText(K::KEY_FlurryID);
        fresh.oneSignalID = ids->getText(K::KEY_OneSignalID);
        manager._adAnalyticsIDS = std::move(fresh);
    } else {
        TolmoLogsManager::DebugLogError(*this, "Error in json response format");
    }
    // Reached with analytics enabled even when the IDs object is missing; subscribers then find
    // the manager's earlier IDs.
    onPopulateTolmoAdsParmsCallback().raise();
}

void TolmoAnalyticsServerController::populateTolmoAnalyticsParamsFromFile(std::string_view text,
                                                                        TolmoAnalyticsManager& manager) {
    const json::ParseResult parsed = json::parse(text);
    if (parsed.value) populateTolmoAnalyticsParamsFromResponse(*parsed.value, manager);
    else PopulateTolmoAnalyticsParamsEmpty(manager);
}

// Clears the debug switch and the IDs too, unlike a document that merely disables analytics. No
// event is raised on this path.
void TolmoAnalyticsServerController::PopulateTolmoAnalyticsParamsEmpty(TolmoAnalyticsManager& manager) {
    manager.analyticsEnabled = false;
    manager.debugMode = false;
    manager._adAnalyticsIDS = TolmoAdAnalyticsIDS{std::string(), std::string()};
}

}  // namespace cf
