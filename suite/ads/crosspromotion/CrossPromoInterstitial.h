#pragma once
// The suite's own full-screen interstitial: one promoted game with an install button. The ads
// manager shows it as the TOLMOADS network:
//
//   if (auto* ad = CrossPromoInterstitial::Instance(); ad && ad->isLoaded()) ad->showInterstitial();
//   CrossPromoInterstitial::_onAdLoaded.add([](const std::string& type) { ... });
//
// With N promoted games it can be shown 2 x N times per download; then it reports nothing loaded.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "suite/ads/crosspromotion/AppDetails.h"
#include "suite/ads/crosspromotion/CrossPromoEvent.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Button;
class Image;

class CrossPromoInterstitial : public Behaviour {
public:
    // Raised on the main thread with the ad's type text ("Interstitial" when loaded, "video"
    // when opening and closing).
    static CrossPromoEvent<std::string> _onAdLoaded;
    static CrossPromoEvent<std::string> _onAdOpening;
    static CrossPromoEvent<std::string> _onAdClosed;
    // Declared for the ad-network shape; nothing raises them.
    static CrossPromoEvent<std::string> _onAdFailedToLoad;
    static CrossPromoEvent<std::string> _onAdFailedToShow;
    static CrossPromoEvent<std::string> _onUserEarnedReward;

    // The registered interstitial (registered at its creation); null when there is none.
    static CrossPromoInterstitial* Instance();

    // Set with the scene.
    Ref<GameObject> _interstitialPanel;
    Ref<Button> _installButton;
    Ref<Image> _adImage;

    int currentIndex = 0;
    std::vector<AppDetails> _crossPromoAppsData;
    bool _isLoaded = false;
    std::string currentURL;
    std::string currentPackage;
    int imprCount = 0;
    int maxCount = 0;

    bool isLoaded() const { return _isLoaded; }
    void showInterstitial();
    void hideInterstitial();  // bound to the panel's close control
    void OnClick();           // the install button

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void reflect(Reflector<CrossPromoInterstitial>& r);

private:
    void onInterstitialLoaded(const std::vector<AppDetails>& list);
    void showCurrent();

    static Ref<CrossPromoInterstitial> instance_;
    int loadedSubscription_ = 0;
    bool registered_ = false;
};

}  // namespace cf
