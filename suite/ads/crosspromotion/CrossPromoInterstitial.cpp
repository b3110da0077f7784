/*
 * Runs a full-screen promotion from the game list that the server controller raises. start()
 * subscribes to that event, and onInterstitialLoaded() stores the list and prepares a game.
 * showInterstitial() then opens the panel, and hideInterstitial() closes it, counts the impression
 * and prepares the next game. The current picture, URL and package all come from the entry at
 * currentIndex, and showCurrent() sets them together.
 */
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "suite/ads/crosspromotion/CrossPromoView.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"
#include "suite/plugins/TolmoFacade.h"
#include "suite/plugins/TolmoLogsManager.h"
#include "suite/plugins/TolmoLookup.h"

namespace cf {

CrossPromoEvent<std::string> CrossPromoInterstitial::_onAdLoaded;
CrossPromoEvent<std::string> CrossPromoInterstitial::_onAdOpening;
CrossPromoEvent<std::string> CrossPromoInterstitial::_onAdClosed;
CrossPromoEvent<std::string> CrossPromoInterstitial::_onAdFailedToLoad;
CrossPromoEvent<std::string> CrossPromoInterstitial::_onAdFailedToShow;
CrossPromoEvent<std::string> CrossPromoInterstitial::_onUserEarnedReward;
Ref<CrossPromoInterstitial> CrossPromoInterstitial::instance_;

// An instance already marked as destroyed counts as gone, so a replacement can register in awake()
// without waiting for the old reference to clear.
CrossPromoInterstitial* CrossPromoInterstitial::Instance() {
    CrossPromoInterstitial* live = instance_.get();
    return live && !live->isDestroyed() ? live : nullptr;
}

void CrossPromoInterstitial::awake() {
    // The first live instance wins. A later one destroys its whole GameObject and leaves
    // registered_ false, which start() checks.
    if (Instance()) {
        GameObject::destroy(gameObject());
        return;
    }
    instance_ = Ref<CrossPromoInterstitial>(this);
    registered_ = true;
    keepAcrossScenes(gameObject());
}

void CrossPromoInterstitial::start() {
    // A second interstitial is on its way out; it must not listen or take clicks.
    if (!registered_) return;
    _crossPromoAppsData.clear();
    if (_installButton) crosspromo::onClick(*_installButton, [this] { OnClick(); });
    loadedSubscription_ = CrossPromotionServerController::_onInterstitialLoaded.add(
        [this](const std::vector<AppDetails>& list) { onInterstitialLoaded(list); });
}

void CrossPromoInterstitial::onDestroy() {
    // The handler captures this, so it must be removed before the object goes away. Subscription
    // ids start at 1, so 0 means that start() never subscribed, as with a rejected second
    // instance.
    if (loadedSubscription_) CrossPromotionServerController::_onInterstitialLoaded.remove(loadedSubscription_);
    loadedSubscription_ = 0;
}

void CrossPromoInterstitial::onInterstitialLoaded(const std::vector<AppDetails>& list) {
    TolmoLogsManager::DebugLog(*this, "CrossPromotionServerController__onInterstitialLoaded()");
    _onAdLoaded.raise("Interstitial");
    // An empty list leaves the stored games, the index and the loaded flag as they were.
    if (list.empty()) return;
    _isLoaded = true;
    _crossPromoAppsData = list;
    maxCount = 2 * static_cast<int>(list.size());
    // A later download may bring fewer games than the index has reached.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(list.size())) currentIndex = 0;
    showCurrent();
}

// Needs a non-empty list and currentIndex within it. Both callers return early on an empty list
// and bring the index into range first.
void CrossPromoInterstitial::showCurrent() {
    const AppDetails& app = _crossPromoAppsData[static_cast<std::size_t>(currentIndex)];
    if (_adImage) crosspromo::showPicture(*_adImage, app.icon);
    currentURL = app.url;
    currentPackage = app.packageName;
}

// The picture is already in place from the last load or close, so opening the panel is enough. The
// impression is logged here but counted in hideInterstitial().
void CrossPromoInterstitial::showInterstitial() {
    if (!_isLoaded) return;
    _onAdOpening.raise("video");
    if (_interstitialPanel) _interstitialPanel->setActive(true);
    TolmoFacade::LogEvent("cp_inter_Impr_" + currentPackage);
}

// The closed event is raised even when nothing was loaded. With three games maxCount is 6: the
// index runs 0, 1, 2, 0, 1, 2, and the sixth close clears _isLoaded.
void CrossPromoInterstitial::hideInterstitial() {
    _onAdClosed.raise("video");
    if (_interstitialPanel) _interstitialPanel->setActive(false);
    if (_crossPromoAppsData.empty()) return;  // closed before anything was loaded
    ++imprCount;
    // Counted over the life of the process: a later download starts where this one ended.
    if (imprCount >= maxCount) _isLoaded = false;
    currentIndex = (currentIndex + 1) % static_cast<int>(_crossPromoAppsData.size());
    showCurrent();
}

void CrossPromoInterstitial::OnClick() {
    // Logging and opening the page must come before hideInterstitial(), which moves currentPackage
    // and currentURL on to the next game.
    TolmoFacade::LogEvent("cp_inter_clk_" + currentPackage);
    if (!currentURL.empty()) Application::openURL(currentURL);
    hideInterstitial();
}

void CrossPromoInterstitial::reflect(Reflector<CrossPromoInterstitial>& r) {
    r.field("_interstitialPanel", &CrossPromoInterstitial::_interstitialPanel)
        .field("_installButton", &CrossPromoInterstitial::_installButton)
        .field("_adImage", &CrossPromoInterstitial::_adImage)
        .method("showInterstitial", &CrossPromoInterstitial::showInterstitial)
        .method("hideInterstitial", &CrossPromoInterstitial::hideInterstitial)
        .method("OnClick", &CrossPromoInterstitial::OnClick);
}

}  // namespace cf
