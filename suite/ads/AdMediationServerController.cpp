/*
 * Downloads the ads settings as a JSON document and applies them to the ads manager, asking the
 * manager to read its packaged copy when the request fails or the body does not parse.
 * DownloadAdsData is a coroutine that suspends until the request is done and then handles an HTTP
 * error, another failure or a body. Parsed documents from server and file meet in
 * populateTolmoAdsParamsFromResponse, which raises the populate event after a complete apply. File
 * text that does not parse leads to the defaults instead.
 */
#include "suite/ads/AdMediationServerController.h"

#include <charconv>
#include <memory>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/json/Value.h"
#include "engine/net/WebRequest.h"
#include "suite/plugins/ShortText.h"
#include "engine/platform/Application.h"
#include "suite/ads/AdsConfigApply.h"
#include "suite/ads/TolmoAdsManager.h"
#include "suite/ads/TolmoUtils.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoLogsManager.h"

namespace cf {

namespace {

TolmoLogSource sourceFor(AdsLogSource source, TolmoAdsManager& manager) {
    switch (source) {
    case AdsLogSource::Manager: return TolmoLogSource(static_cast<const Object&>(manager));
    case AdsLogSource::ManagerObject: return TolmoLogSource(static_cast<const Object&>(manager.gameObject()));
    case AdsLogSource::ServerController: break;
    }
    // The server controller logs under its class name rather than through an object; a value
    // outside the enum ends up here too.
    return TolmoLogSource::named(AdMediationServerController::kClassName);
}

void gateLog(TolmoAdsManager& manager, AdsLogSource source, bool isError, std::string_view text) {
    const TolmoLogSource who = sourceFor(source, manager);
    if (isError) TolmoLogsManager::DebugLogError(who, text);
    else TolmoLogsManager::DebugLog(who, text);
}

}  // namespace

SdkEvent<>& AdMediationServerController::onPopulateTolmoAdsParmsCallback() {
    // Built on the first call, so a subscriber may register at any time without depending on the
    // order of static initialisation.
    static SdkEvent<> event;
    return event;
}

AdMediationServerController& AdMediationServerController::Instance() {
    static AdMediationServerController instance;
    return instance;
}

std::string AdMediationServerController::randomQuery() {
    // Seeded once and shared by later calls without a lock, so the calls must not overlap on
    // several threads.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<float> dist(0.f, 100.f);
    const float value = dist(engine);
    char buffer[32];
    // to_chars ignores the locale and writes no terminator, so the append is bounded by `end`. A
    // value of 12.5 gives "?random=12.5".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string query = "?random=";
    if (ec == std::errc()) query.append(buffer, end);
    else query += "0";
    return query;
}

Routine AdMediationServerController::DownloadAdsData(TolmoAdsManager& manager) {
    const std::string base = TolmoUtils::GetDomainStringFromEnum(TolmoAllPluginsDonotDestroy::domain());
    // Without a domain the routine ends here: both URL fields keep their old values and the
    // packaged copy is not read.
    if (base.empty()) {
        gateLog(manager, AdsLogSource::ServerController, true, "Dear Developer Select Domain Name For Cross Promotion");
        co_return;
    }
    baseURL = base + AdsMediationURL;
    packagesURL = std::string(Application::identifier()) + ".json";
    // The parts are joined as they stand, so the base has to end in a slash. The changing query
    // keeps a cache keyed on the full address from matching an earlier download.
    const std::string address = baseURL + packagesURL + randomQuery();

    const std::shared_ptr<WebRequest> request = WebRequest::get(address);
    // The frame keeps `request` alive; the condition only looks at it. (g++ 12 mishandles
    // temporaries with owning captures inside a co_await expression, so the wait is a local.)
    const WebRequest* pending = request.get();
    WaitUntil completed = waitUntil([pending] { return pending->isDone(); });
    co_await completed;

    // A status such as 404 logs two errors, the second naming the package; a refused or timed out
    // request takes the next branch and logs one.
    if (request->isHttpError()) {
        gateLog(manager, AdsLogSource::ManagerObject, true, request->error());
        gateLog(manager, AdsLogSource::ServerController, true, "Package Name: " + packagesURL + " not Found On Server");
        manager.ReadJsonAdsDataFromFile();
    } else if (!request->succeeded()) {
        gateLog(manager, AdsLogSource::ServerController, true, request->error());
        manager.ReadJsonAdsDataFromFile();
    } else {
        const std::string& body = request->text();
        gateLog(manager, AdsLogSource::ManagerObject, false, "AllDataJson: " + shortenedForLog(body));
        const json::ParseResult parsed = json::parse(body);
        if (parsed.value) {
            populateTolmoAdsParamsFromResponse(*parsed.value, manager);
        } else {
            // An empty or cut document is as useless as a missing one: the packaged copy serves.
            gateLog(manager, AdsLogSource::ManagerObject, true, "Error in json response format");
            manager.ReadJsonAdsDataFromFile();
        }
    }
}

void AdMediationServerController::populateTolmoAdsParamsFromResponse(const json::Value& document,
                                                                     TolmoAdsManager& manager) {
    const bool complete = applyAdsDocument(document, manager, [&manager](AdsLogSource s, bool e, std::string_view t) {
        gateLog(manager, s, e, t);
    });
    // Raised after the apply has returned, so handlers read the new settings. An incomplete apply
    // raises nothing here.
    if (complete) onPopulateTolmoAdsParmsCallback().raise();
}

void AdMediationServerController::populateTolmoAdsParamsFromFile(std::string_view text, TolmoAdsManager& manager) {
    const json::ParseResult parsed = json::parse(text);
    if (parsed.value) populateTolmoAdsParamsFromResponse(*parsed.value, manager);
    else populateTolmoAdsParamsEmpty(manager);
}

void AdMediationServerController::populateTolmoAdsParamsEmpty(TolmoAdsManager& manager) { applyAdsDefaults(manager); }

}  // namespace cf
