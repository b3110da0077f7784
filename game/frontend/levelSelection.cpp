#include "game/frontend/levelSelection.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/shop_script.h"
#include "game/play/backKey.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {
namespace {

// Written here only; nothing in the game reads it back.
const char* const kGameTypeKey = "Game Type";

// The editor's development shortcut opens this many levels; never on a device.
constexpr int kEditorOpenLevels = 8;

void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

void loadScene(int buildIndex) { Engine::current().scenes().loadScene(buildIndex); }

}  // namespace

void levelSelection::awake() {
    // A level may have ended with the game slowed almost to a stop.
    Time::setTimeScale(1.f);
    TolmoFacade::HideSplashOverlay();
}

void levelSelection::start() {
    setActive(loadingPanel, false);
    refreshLevelButtons();
    if (!bgSound) return;
    if (gameGlobals::music) {
        bgSound->setLoop(true);
        bgSound->setVolume(gameGlobals::UNI_VOLUME);
        bgSound->play();
    } else {
        bgSound->setVolume(0.f);
    }
}

void levelSelection::update() {
    if (!backKey::pressed() || playRequested_ || backKey::closeAlert()) return;
    // The shop on top (the later one in the scene) steps back first; with none open, the
    // screen goes back to the menu.
    const std::vector<shop_script*> shops = GameObject::findObjectsOfType<shop_script>();
    for (auto it = shops.rbegin(); it != shops.rend(); ++it)
        if ((*it)->backOneStep()) return;
    back();
}

void levelSelection::refreshLevelButtons() {
    if (Application::isEditor()) playerProgress::setOpenLevels(kEditorOpenLevels);
    if (!levelsParent) return;
    const Ref<levelSelection> self(this);
    const Transform& parent = levelsParent->transform();
    for (int k = 0; k < parent.childCount(); ++k) {
        GameObject& buttonObject = parent.children()[static_cast<std::size_t>(k)]->gameObject();
        Button* button = buttonObject.getComponent<Button>();
        Image* image = buttonObject.getComponent<Image>();
        GameObject* label = buttonObject.transform().childCount() > 0
                                ? &buttonObject.transform().children().front()->gameObject()
                                : nullptr;
        // Read afresh for every button: a reward may have changed it.
        const bool open = k < playerProgress::getOpenLevels();
        if (open) {
            // Buttons wired in the scene keep their handler; ours is added once, so a rebuild
            // after a reward never gives a button a second one.
            if (button && button->onClick.empty()) {
                const int level = k + 1;
                button->onClick.addListener([self, level] {
                    if (!self) return;
                    self->playButtonSound();
                    self->levelPlay(level);
                });
            }
            if (button) button->setInteractable(true);
            if (image) image->overrideSprite = {};
            if (label) {
                label->setActive(true);
                if (Text* text = label->getComponent<Text>()) text->text = std::to_string(k + 1);
            }
        } else {
            if (button) button->setInteractable(false);
            if (!lock2d.empty()) {
                if (image) image->overrideSprite = lock2d;
                if (label) label->setActive(false);
            }
        }
    }
}

void levelSelection::levelPlay(int i) {
    // One choice per frame: a double press (or two buttons at once) must not start two levels or
    // overwrite the level the first press chose.
    if (playRequested_ || lastChoiceFrame_ == Time::frameCount()) {
        Log::info("levelPlay: level " + std::to_string(i) + " ignored, a level is already chosen");
        return;
    }
    lastChoiceFrame_ = Time::frameCount();
    playerProgress::setCurrentLevel(MODE_LEVELS, i);
    if (OpenShopAfterPlay) shopButton();
    else realPlay();
    TolmoFacade::ShowInterstitial(PlaceholderName::LvlSelectNext);
}

void levelSelection::realPlay() {
    if (playRequested_) return;
    playRequested_ = true;
    loadScene(gameGlobals::scene_number_gamePlay);
    setActive(loadingPanel, true);
}

void levelSelection::shopButton() {
    for (const Ref<GameObject>& shop : listShop) setActive(shop, true);
}

void levelSelection::M_mode(int i) {
    if (i == 1) setActive(M_LEVELS, true);
    else shopButton();
}

void levelSelection::additional(int i) {
    if (i >= 0 && i <= 2) PlayerPrefs::setInt(kGameTypeKey, i);
}

void levelSelection::zwatchVideoButton() {
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::WatchVideoUnlockLvl);
    const Ref<levelSelection> self(this);
    // The ads manager calls back only after a completed video; any call is a reward.
    TolmoFacade::ShowRewardedVideo(PlaceholderName::LvlSelectionRewarded,
                                   [self](const std::string&, const std::string&) {
                                       if (self) self->giveReward();
                                   });
}

void levelSelection::giveReward() {
    playerProgress::setOpenLevels(playerProgress::getOpenLevels() + 1);
    refreshLevelButtons();
}

void levelSelection::back() {
    setActive(loadingPanel, true);
    const int index = Engine::current().scenes().activeScene().buildIndex();
    // Off the build list there is no previous scene; -1 makes the load say so.
    loadScene(index < 0 ? -1 : index - 1);
}

void levelSelection::changeScene(int number) { loadScene(number); }

void levelSelection::playButtonSound() {
    if (gameGlobals::sound && buttonSound) buttonSound->play();
}

void levelSelection::reflect(Reflector<levelSelection>& r) {
    r.field("loadingPanel", &levelSelection::loadingPanel)
        .field("levelsParent", &levelSelection::levelsParent)
        .field("listShop", &levelSelection::listShop)
        .field("bgSound", &levelSelection::bgSound)
        .field("buttonSound", &levelSelection::buttonSound)
        .field("lock2d", &levelSelection::lock2d)
        .field("OpenShopAfterPlay", &levelSelection::OpenShopAfterPlay)
        .field("M_PANEL", &levelSelection::M_PANEL)
        .field("M_LEVELS", &levelSelection::M_LEVELS)
        .method("levelPlay", &levelSelection::levelPlay)
        .method("realPlay", &levelSelection::realPlay)
        .method("shopButton", &levelSelection::shopButton)
        .method("M_mode", &levelSelection::M_mode)
        .method("additional", &levelSelection::additional)
        .method("zwatchVideoButton", &levelSelection::zwatchVideoButton)
        .method("giveReward", &levelSelection::giveReward)
        .method("back", &levelSelection::back)
        .method("changeScene", &levelSelection::changeScene)
        .method("playButtonSound", &levelSelection::playButtonSound)
        .method("init1", &levelSelection::refreshLevelButtons);
}

}  // namespace cf
