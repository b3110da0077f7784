#pragma once
// Fetches the ads configuration document for this game from the publisher's server, falls back
// to the packaged copy when the server cannot be reached, and applies it to the ads manager.
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "sdk/SdkEvent.h"

namespace cf {

class TolmoAdsManager;
namespace json {
class Value;
}

class AdMediationServerController {
public:
    static constexpr std::string_view kClassName = "AdMediationServerController";

    std::string baseURL;
    std::string packagesURL;
    std::string AdsMediationURL = "AdsMediation/";

    // Raised (on the main thread) after a complete apply.
    static SdkEvent<>& onPopulateTolmoAdsParmsCallback();

    static AdMediationServerController& Instance();

    // Runs as a routine of the manager: the frame loop keeps running while the request is out.
    Routine DownloadAdsData(TolmoAdsManager& manager);

    void populateTolmoAdsParamsFromResponse(const json::Value& document, TolmoAdsManager& manager);
    void populateTolmoAdsParamsFromFile(std::string_view text, TolmoAdsManager& manager);
    void populateTolmoAdsParamsEmpty(TolmoAdsManager& manager);

    // "?random=" + a real number from 0 to 100 in its default text form.
    static std::string randomQuery();
};

}  // namespace cf
