#pragma once
// Applying a parsed ads configuration document to the ads manager's settings. Kept free of the
// engine so that the reading rules can be exercised (and fuzzed) on their own; the server
// controller wraps it with the log gate and the configuration-applied notification.
#include <functional>
#include <string_view>

#include "engine/json/Value.h"
#include "suite/ads/TolmoAdConfig.h"
#include "suite/ads/TolmoConstants.h"

namespace cf {

// Whose line it is: the gate prints the class name of the source.
enum class AdsLogSource { Manager, ManagerObject, ServerController };
std::string_view className(AdsLogSource source);  // "TolmoAdsManager", "GameObject", "AdMediationServerController"

// Called for every line the apply writes, at the moment it is written (the gate looks at the
// log flag then, which the apply itself changes on the way).
using AdsLogFn = std::function<void(AdsLogSource source, bool isError, std::string_view text)>;

// The pieces of the document, read by the reading rules.
TolmoAdNetworkIDS readAdIds(const json::Value& adIds);
std::vector<AdNetworkName> readNetworkList(const json::Value& owner);
std::vector<PlaceHolder> readPlaceholders(const json::Value& mediation);
TolmoAdType readAdType(const json::Value& adType);
TolmoAdNetworkIDS emptyAdIds();
TolmoAdType emptyAdType();

namespace detail {
bool documentFlag(const json::Value& doc, std::string_view key);
bool hasFlag(const json::Value& doc, std::string_view key);
const json::Value* findObject(const json::Value& doc, std::string_view key);
}  // namespace detail

// `Settings` is the ads manager, or TolmoAdsSettings: anything with the five configuration fields.

// The empty defaults: ads off, log gate open, no placements.
template <class Settings>
void applyAdsDefaults(Settings& s) {
    s.tolmoLogs = true;
    s.allEnabled = false;
    s.inTestMode = false;
    s._tolmoAdNetworkIDS = emptyAdIds();
    s._tolmoAdType = emptyAdType();
}

// The apply steps in order. Returns true when the document was applied completely, i.e. when the
// configuration-applied notification is due (ads on and an "AdType" present).
template <class Settings>
bool applyAdsDocument(const json::Value& doc, Settings& s, const AdsLogFn& log) {
    const auto info = [&](std::string_view text) { log(AdsLogSource::Manager, false, text); };

    if (detail::documentFlag(doc, TolmoConstants::KEY_TolmoLogs)) {
        s.tolmoLogs = true;
        info("TolmoLogs are enabled From Server Side");
    } else {
        // Written while the gate may still be open; the flag changes afterwards.
        info("TolmoLogs are Disabled From Server Side");
        s.tolmoLogs = false;
    }

    if (!detail::documentFlag(doc, TolmoConstants::KEY_AllEnabled)) {
        info("Ads are Disabled From Server Side");
        applyAdsDefaults(s);
        return false;
    }
    s.allEnabled = true;
    info("Ads are enabled From Server Side");

    if (detail::hasFlag(doc, TolmoConstants::KEY_TestMode)) s.inTestMode = detail::documentFlag(doc, TolmoConstants::KEY_TestMode);

    if (const json::Value* ids = detail::findObject(doc, TolmoConstants::KEY_AdIDs))
        s._tolmoAdNetworkIDS = readAdIds(*ids);
    else
        log(AdsLogSource::ServerController, true, "Error in json response format");

    const json::Value* adType = detail::findObject(doc, TolmoConstants::KEY_ADTYPE);
    if (!adType) return false;
    s._tolmoAdType = readAdType(*adType);
    return true;
}

}  // namespace cf
