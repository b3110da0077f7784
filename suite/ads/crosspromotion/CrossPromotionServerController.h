#pragma once
// Fetches the cross-promotion data every time it is enabled: this game's group and switch, the
// group's list of promoted packages, then their icons and interstitial pictures one by one. The
// games whose pictures arrived are announced through the two static events.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/net/ImageData.h"
#include "suite/ads/crosspromotion/AppDetails.h"
#include "suite/ads/crosspromotion/CrossPromoEvent.h"

namespace cf {

template <class T>
class Reflector;

class CrossPromotionServerController : public Behaviour {
public:
    static CrossPromoEvent<std::vector<AppDetails>> _onInterstitialLoaded;
    static CrossPromoEvent<std::vector<AppDetails>> _onCrossPromoIconLoaded;

    std::string googleStoreBaseURL = "https://play.google.com/store/apps/details?id=";
    std::string storeBaseURL;
    std::string baseURL;
    ImageData texture;  // the last decoded picture
    std::string packagesURL = "MoreApps.json";
    std::string controllerName = "GroupsController.php?unique_identifier=";
    std::string controllerName2 = "EnableController.php?unique_identifier=";
    std::string crossPromoURL = "CrossPromotion/";
    std::string iconsExtention = ".png";
    std::string iconsURL = "Icons/";
    std::string InterStitialExtention = ".jpg";
    std::string InterStitialURL = "Interstitials/";
    std::string platform;
    std::string group;
    std::string IsEnabled;

    void awake() override;
    void onEnable() override;

    static void reflect(Reflector<CrossPromotionServerController>& r);

private:
    Routine groupRoutine();
    Routine listRoutine();
    Routine iconRoutine(std::vector<std::string> packages);
    Routine interstitialRoutine(std::vector<std::string> packages);
    // Counts a decoded picture against the budget of all pictures; false (and an error line)
    // when it does not fit.
    bool admitPicture(const std::string& name, const ImageData& image);

    std::size_t picturesBytes_ = 0;  // decoded pictures kept from the current list
};

}  // namespace cf
