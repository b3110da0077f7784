#pragma once
// Applying a parsed ads configuration document to the ads manager's settings. Kept free of the
// engine so that the reading rules can be exercised (and fuzzed) on their own; the server
// controller wraps it with the log gate and the configuration-applied notification.
#include <functional>
#include <string_view>

#include "engine/json/Value.h"
#include "suite/ads/TolmoAdConfig.h"

namespace cf {

// Whose line it is: the gate prints the class name of the source.
enum class AdsLogSource { Manager, ManagerObject, ServerController };
std::string_view className(AdsLogSource source);  // "TolmoAdsManager", "GameObject", "AdMediationServerController"

// Called for every line the apply writes, at the moment it is written (the gate looks at the
// log flag then, which the apply itself changes on the way).
using AdsLogFn = std::function<void(AdsLogSource source, bool isError, std::string_view text)>;

// The apply steps in order. Returns true when the document was applied completely, i.e. when the
// configuration-applied notification is due (ads on and an "AdType" present).
bool applyAdsDocument(const json::Value& document, TolmoAdsSettings& settings, const AdsLogFn& log);

// The empty defaults: ads off, log gate open, no placements.
void applyAdsDefaults(TolmoAdsSettings& settings);

// The pieces of the document, read by the reading rules. Exposed for tests.
TolmoAdNetworkIDS readAdIds(const json::Value& adIds);
std::vector<AdNetworkName> readNetworkList(const json::Value& owner);
std::vector<PlaceHolder> readPlaceholders(const json::Value& mediation);
TolmoAdType readAdType(const json::Value& adType);

}  // namespace cf
