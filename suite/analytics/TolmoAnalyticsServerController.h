#pragma once
// Fetches the analytics configuration document for this game and publisher domain, falls back
// to the packaged copy, and applies it to the analytics manager.
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "sdk/SdkEvent.h"

namespace cf {

class TolmoAnalyticsManager;
namespace json {
class Value;
}

class TolmoAnalyticsServerController {
public:
    static constexpr std::string_view kClassName = "TolmoAnalyticsServerController";

    std::string baseURL;
    std::string packagesURL;
    std::string TolmoAnalyticsURL = "TolmoAnalytics/";

    // Raised after a complete apply; the manager subscribes while it is enabled.
    static SdkEvent<>& onPopulateTolmoAdsParmsCallback();

    static TolmoAnalyticsServerController& Instance();

    // Fetch and apply. The routine ends when the step is over, whatever the outcome; the frame
    // loop keeps running while the request is in flight.
    Routine DownloadAllJsonData(TolmoAnalyticsManager& manager);

    void populateTolmoAnalyticsParamsFromResponse(const json::Value& document, TolmoAnalyticsManager& manager);
    void populateTolmoAnalyticsParamsFromFile(std::string_view text, TolmoAnalyticsManager& manager);
    void PopulateTolmoAnalyticsParamsEmpty(TolmoAnalyticsManager& manager);

    // "?random=" + a real number in [0, 100] in its shortest text form.
    static std::string randomSuffix();
};

}  // namespace cf
