/*
 * Shows a button that cycles through promoted games and opens the current game's page when
 * clicked. The server controller's icon event delivers a list, which starts a coroutine that
 * changes the picture and stores the matching address and package for OnClick. One live instance
 * is kept across scenes, and duplicates destroy themselves in awake. The panel is hidden in two
 * independent ways, by zero scale (HideIcons) and by being inactive (HideBtnClick), so it is
 * visible only when its scale is restored and it is active.
 */
#include "suite/ads/crosspromotion/CrossPromoClientController.h"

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

Ref<CrossPromoClientController> CrossPromoClientController::instance_;

CrossPromoClientController* CrossPromoClientController::Instance() {
    CrossPromoClientController* live = instance_.get();
    // A destroyed controller counts as none. onDestroy does not clear instance_, so this test is
    // what lets a later controller register.
    return live && !live->isDestroyed() ? live : nullptr;
}

void CrossPromoClientController::awake() {
    if (Instance()) {
        GameObject::destroy(gameObject());
        return;
    }
    HideFlag = false;
    instance_ = Ref<CrossPromoClientController>(this);
    // Set only past the duplicate check, so that start can tell the registered controller from one
    // that awake has turned away.
    registered_ = true;
    keepAcrossScenes(gameObject());
}

void CrossPromoClientController::start() {
    // Without this a duplicate would subscribe to the icon event and run a rotation of its own.
    if (!registered_) return;
    if (_crossPromoBtn) crosspromo::onClick(*_crossPromoBtn, [this] { OnClick(); });
    if (crossPromoPanel) {
        // Both ways of hiding are applied at the start: the rotation later makes the panel active,
        // and ShowIcons restores the scale. Neither alone brings it into view.
        crossPromoPanel->transform().setLocalScale(glm::vec3(0.f));
        crossPromoPanel->setActive(false);
    }
    if (_crossPromoBtn) crosspromo::setDrawn(*_crossPromoBtn, false);
    if (badgeImage) crosspromo::setDrawn(*badgeImage, false);
    // The handler captures this, so the returned subscription is kept for onDestroy to remove;
    // otherwise the event could call a destroyed controller.
    iconSubscription_ = CrossPromotionServerController::_onCrossPromoIconLoaded.add(
        [this](const std::vector<AppDetails>& list) { onCrossPromoIconLoaded(list); });
}

void CrossPromoClientController::onDestroy() {
    if (iconSubscription_) CrossPromotionServerController::_onCrossPromoIconLoaded.remove(iconSubscription_);
    iconSubscription_ = 0;
}

void CrossPromoClientController::onCrossPromoIconLoaded(const std::vector<AppDetails>& list) {
    TolmoLogsManager::DebugLog(*this, "onCrossPromoIconLoaded");
    // An empty list leaves a running rotation untouched. It also protects the rotation, which
    // indexes the list and takes a remainder by its size.
    if (list.empty()) return;
    // A fresh download replaces the games being rotated rather than adding a second rotation.
    if (rotation_.running()) stopCoroutine(rotation_);
    currentIndex = 0;
    rotation_ = startCoroutine(rotation(list));
}

// The list is taken by value because the coroutine outlives the event call that supplied it; a
// reference could dangle after the first wait.
Routine CrossPromoClientController::rotation(std::vector<AppDetails> games) {
    for (;;) {
        if (_crossPromoBtn) crosspromo::setDrawn(*_crossPromoBtn, true);
        if (badgeImage) crosspromo::setDrawn(*badgeImage, true);
        // Runs on every pass, so HideFlag is needed to stop the next pass from reopening a panel
        // the player has closed.
        if (!HideFlag && crossPromoPanel) crossPromoPanel->setActive(true);
        if (_crossPromoBtn) crosspromo::playAnimation(_crossPromoBtn->gameObject(), "IconAnim");
        if (currentIndex < 0 || currentIndex >= static_cast<int>(games.size())) currentIndex = 0;
        const AppDetails& app = games[static_cast<std::size_t>(currentIndex)];
        if (_crossPromoBtn) crosspromo::showPicture(*_crossPromoBtn, app.icon);
        currentURL = app.url;
        currentPackage = app.packageName;
        // Advances before the wait and wraps round: with three games the index runs 0, 1, 2, 0.
        // During the wait it already names the next game, so OnClick relies on currentURL and
        // currentPackage instead.
        currentIndex = (currentIndex + 1) % static_cast<int>(games.size());
        // The loop has no exit of its own. This wait hands control back between pictures, and the
        // rotation ends when it is stopped from outside.
        co_await waitRealtime(5.f);
    }
}

// The layout is picked by the number of the screen, not by the model's _screenName, so the models
// must be listed in ScreeName order. With two models, screen 1 gets its layout, screen 2 logs an
// error, and screen 4 keeps the previous layout without a message.
void CrossPromoClientController::ShowIcons(ScreeName screen) {
    const int index = static_cast<int>(screen);
    if (index >= 0 && index <= 3) {
        if (index < static_cast<int>(_crossPromoModel.size())) {
            const CrossPromoModel& model = _crossPromoModel[static_cast<std::size_t>(index)];
            if (_hideButton) _hideButton->setActive(model.hideButtonShowstatus == StatusOfCrossButtonShow::YES);
            if (crossPromoPanel)
                crosspromo::setLayout(*crossPromoPanel, glm::vec2(model.iconPosition.x, model.iconPosition.y),
                                      model.iconSize);
        } else {
            TolmoLogsManager::DebugLogError(*this, "ShowIcons(): no layout for screen " + std::to_string(index));
        }
    }
    // Done for every screen, even one without a layout. It does not make an inactive panel active,
    // so a panel closed through HideBtnClick stays closed.
    if (crossPromoPanel) crossPromoPanel->transform().setLocalScale(glm::vec3(1.f));
}

void CrossPromoClientController::HideIcons() {
    if (crossPromoPanel) crossPromoPanel->transform().setLocalScale(glm::vec3(0.f));
}

void CrossPromoClientController::OnClick() {
    // Logged before the address is tested, so a click counts even when there is no page to open. A
    // package "a.b" gives the event "cp_icon_clk_a.b".
    TolmoFacade::LogEvent("cp_icon_clk_" + currentPackage);
    if (!currentURL.empty()) Application::openURL(currentURL);
}

void CrossPromoClientController::HideBtnClick() {
    HideFlag = true;
    if (crossPromoPanel) crossPromoPanel->setActive(false);
    if (_hideButton) _hideButton->setActive(false);
}

// Clearing the flag lets the rotation activate the panel again. The rotation does not consult
// HideFlag when it changes games, so the panel may return with a different game from the one it
// was closed on.
void CrossPromoClientController::ShowIconsAfterHiddenInterval() {
    HideFlag = false;
    if (crossPromoPanel) crossPromoPanel->setActive(true);
    if (_hideButton) _hideButton->setActive(true);
}

void CrossPromoClientController::CrossPromoModel::reflect(Reflector<CrossPromoModel>& r) {
    r.field("_screenName", &CrossPromoModel::_screenName)
        .field("hideButtonShowstatus", &CrossPromoModel::hideButtonShowstatus)
        .field("iconPosition", &CrossPromoModel::iconPosition)
        .field("iconSize", &CrossPromoModel::iconSize);
}

// Registered names are separate from member names: badgeImage is known as "_Bagde" and
// crossPromoPanel as "_CrossPromoPannel". Renaming a member leaves its registered name as it was.
void CrossPromoClientController::reflect(Reflector<CrossPromoClientController>& r) {
    r.field("_crossPromoModel", &CrossPromoClientController::_crossPromoModel)
        .field("_crossPromoBtn", &CrossPromoClientController::_crossPromoBtn)
        .field("_Bagde", &CrossPromoClientController::badgeImage)
        .field("_CrossPromoPannel", &CrossPromoClientController::crossPromoPanel)
        .field("_hideButton", &CrossPromoClientController::_hideButton)
        .method<ScreeName>("ShowIcons", &CrossPromoClientController::ShowIcons)
        .method("HideIcons", &CrossPromoClientController::HideIcons)
        .method("OnClick", &CrossPromoClientController::OnClick)
        .method("HideBtnClick", &CrossPromoClientController::HideBtnClick)
        .method("ShowIconsAfterHiddenInterval", &CrossPromoClientController::ShowIconsAfterHiddenInterval);
}

}  // namespace cf
