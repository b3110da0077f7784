/*
 * Handles the main menu's buttons, back key and dialogs, and turns the music and sound switches
 * into mixer levels and button pictures. Opening a dialog hides the cross-promotion icons and the
 * new-games overlay, and answering No brings both back. The switches live in gameGlobals and
 * outlast the scene, so start and both toggles go through refreshSounds, which derives everything
 * from them. Scene data reaches the handlers by the names given in reflect.
 */
#include "game/frontend/mainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "game/play/backKey.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"
#include "suite/plugins/TolmoFacade.h"

namespace cf {
namespace {

// A reference the scene leaves unset is skipped, so each panel is optional.
void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

// An empty picture removes the override, and the image shows its own sprite again.
void setOverride(const Ref<Image>& image, const AssetRef<Sprite>& picture) {
    if (image) image->overrideSprite = picture;
}

// A mixer that lacks the parameter simply keeps its level.
void writeLevel(const AssetRef<AudioMixer>& mixer, const char* parameter, int dB) {
    if (mixer) (void)mixer->setFloat(parameter, static_cast<float>(dB));
}

void showMainMenuIcons() { TolmoFacade::ShowCrossPromotionIcons(CrossPromotionScreen::MainMenu); }

void hideIcons() { TolmoFacade::HideCrossPromotionIcons(); }

}  // namespace

void mainMenu::awake() {
    TolmoFacade::ShowNewGames(true);
    // A dialog that already carries a ModalPanel from the scene keeps it, so none ends up with
    // two. The list holds copies of the references, but the component lands on the dialog itself.
    for (const Ref<GameObject>& dialog : {PanelExit, PanelMoreGames})
        if (dialog && !dialog->getComponent<ModalPanel>()) dialog->addComponent<ModalPanel>();
}

void mainMenu::start() {
    setActive(loadingPanel, false);
    // Called at every start of the menu; progress already stored has to survive the repeat.
    playerProgress::onceInADevice();
    showMainMenuIcons();
    // The scene loads with its own button pictures, so a switch turned off earlier has to be
    // applied again here.
    refreshSounds();
}

void mainMenu::update() {
    // The device's back key asks before leaving, like the exit button; pressed again while a
    // panel is up, it closes the panel.
    if (!backKey::pressed() || backKey::closeAlert()) return;
    // An alert has had first claim on the key by now. A panel counts as open only if its parents
    // are active too, and one press closes both panels, since ButtonNo_Exit hides the two.
    if ((PanelExit && PanelExit->activeInHierarchy()) || (PanelMoreGames && PanelMoreGames->activeInHierarchy()))
        ButtonNo_Exit();
    else
        ButtonExit();
}

// The interstitial is asked for first, while the cover is still down; levelSelection::levelPlay
// does it the other way round.
void mainMenu::playButton() {
    TolmoFacade::ShowInterstitial(PlaceholderName::MainMenuPlay);
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::PlayBtn);
    hideIcons();
    Engine::current().scenes().loadScene(gameGlobals::scene_number_levelSelection);
    // The panel still exists after loadScene because the scene is replaced in a later frame.
    setActive(loadingPanel, true);
}

// Runs the action installed through gameGlobals::setRateUsAction at start-up, so the menu does not
// name the plugin behind it.
void mainMenu::ButtonRate() { gameGlobals::rateUsS(); }

// Shows no panel itself. The icons and the overlay stay hidden until another handler, such as
// ShowIcon or exit_and_ads1, brings them back.
void mainMenu::ButtonSettings() {
    hideIcons();
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::SettingsBtn);
    TolmoFacade::ShowInterstitial(PlaceholderName::SettingsBtn);
    TolmoFacade::ShowNewGames(false);
}

// The back key comes through here as well, so it logs the same event as the button.
void mainMenu::ButtonExit() {
    TolmoFacade::LogEvent(TolmoAnalyticsEvent::ExitBtn);
    hideIcons();
    setActive(PanelExit, true);
    TolmoFacade::ShowNewGames(false);
}

void mainMenu::ButtonYes_Exit() { Application::quit("Yes on the main menu's exit question"); }

// Works for either dialog: hiding a panel that is already hidden changes nothing, so the caller
// need not know which one is up.
void mainMenu::ButtonNo_Exit() {
    showMainMenuIcons();
    setActive(PanelMoreGames, false);
    setActive(PanelExit, false);
    TolmoFacade::ShowNewGames(true);
}

void mainMenu::ButtonMoreGames() {
    hideIcons();
    setActive(PanelMoreGames, true);
    TolmoFacade::ShowNewGames(false);
}

void mainMenu::ButtonYes_MoreGames() {
    switch (Application::platform()) {
    case RuntimePlatform::Android: Application::openURL(developerPageAndroid); break;
    case RuntimePlatform::IPhonePlayer: Application::openURL(developerPageIOS); break;
    // Desktop has no store page, so the answer only closes the panel.
    case RuntimePlatform::Desktop: break;
    }
    setActive(PanelMoreGames, false);
    TolmoFacade::ShowNewGames(true);
}

// The playing source is not stopped; its mixer level drops to -80 instead, so the music runs on
// silently and is heard again when switched back. levelSelection::start reads the same switch.
void mainMenu::music() {
    gameGlobals::music = !gameGlobals::music;
    refreshSounds();
}

void mainMenu::soundFX() {
    gameGlobals::sound = !gameGlobals::sound;
    refreshSounds();
}

void mainMenu::settings1() { TolmoFacade::ShowNewGames(false); }

void mainMenu::exit_and_ads1() { TolmoFacade::ShowNewGames(true); }

void mainMenu::ShowIcon() { showMainMenuIcons(); }

void mainMenu::HideIcon() { hideIcons(); }

void mainMenu::playButtonSound() {
    // With sound off the source is not started at all, rather than played into a silenced mixer.
    if (gameGlobals::sound && buttonSound) buttonSound->play();
}

// Writes every level and picture from the two switches, whatever changed, so calling it again is
// harmless. With music off and sound on, vM gets -80, vFX gets maxVolumeFx and the other mixers'
// Master gets 5.
void mainMenu::refreshSounds() {
    if (gameGlobals::music) {
        SetMusic(maxVolumeMusic);
        setOverride(I_Music, {});
    } else {
        SetMusic(kSilentDb);
        setOverride(I_Music, S_MusicOff);
    }
    if (gameGlobals::sound) {
        SetFX(maxVolumeFx);
        SetOtherMasterMixers(kOtherMastersOnDb);
        setOverride(I_Sound, {});
    } else {
        SetFX(kSilentDb);
        // The other mixers follow the sound switch, not the music switch.
        SetOtherMasterMixers(kSilentDb);
        setOverride(I_Sound, S_SoundOff);
    }
}

// The parameter name must match the one in the mixer asset, or the level stays as it was.
void mainMenu::SetMusic(int vol) { writeLevel(MainAudioMixer, "vM", vol); }

void mainMenu::SetFX(int vol) { writeLevel(MainAudioMixer, "vFX", vol); }

void mainMenu::SetOtherMasterMixers(int vol) {
    for (const AssetRef<AudioMixer>& mixer : otherMasterAudioMixers) writeLevel(mixer, "Master", vol);
}

// The strings are the names other data uses, so a renamed member must keep its string. The
// handlers with empty bodies are registered too, so their names still resolve.
void mainMenu::reflect(Reflector<mainMenu>& r) {
    r.field("loadingPanel", &mainMenu::loadingPanel)
        .field("PanelExit", &mainMenu::PanelExit)
        .field("PanelMoreGames", &mainMenu::PanelMoreGames)
        .field("bgSound", &mainMenu::bgSound)
        .field("buttonSound", &mainMenu::buttonSound)
        .field("I_Music", &mainMenu::I_Music)
        .field("I_Sound", &mainMenu::I_Sound)
        .field("S_MusicOff", &mainMenu::S_MusicOff)
        .field("S_SoundOff", &mainMenu::S_SoundOff)
        .field("maxVolumeFx", &mainMenu::maxVolumeFx)
        .field("maxVolumeMusic", &mainMenu::maxVolumeMusic)
        .field("MainAudioMixer", &mainMenu::MainAudioMixer)
        .field("otherMasterAudioMixers", &mainMenu::otherMasterAudioMixers)
        .field("developerPageAndroid", &mainMenu::developerPageAndroid)
        .field("developerPageIOS", &mainMenu::developerPageIOS)
        .method("playButton", &mainMenu::playButton)
        .method("ButtonRate", &mainMenu::ButtonRate)
        .method("ButtonSettings", &mainMenu::ButtonSettings)
        .method("ButtonExit", &mainMenu::ButtonExit)
        .method("ButtonYes_Exit", &mainMenu::ButtonYes_Exit)
        .method("ButtonNo_Exit", &mainMenu::ButtonNo_Exit)
        .method("ButtonMoreGames", &mainMenu::ButtonMoreGames)
        .method("ButtonYes_MoreGames", &mainMenu::ButtonYes_MoreGames)
        .method("buttonDeleteALL", &mainMenu::buttonDeleteALL)
        .method("music", &mainMenu::music)
        .method("soundFX", &mainMenu::soundFX)
        .method("settings1", &mainMenu::settings1)
        .method("exit_and_ads1", &mainMenu::exit_and_ads1)
        .method("ShowIcon", &mainMenu::ShowIcon)
        .method("HideIcon", &mainMenu::HideIcon)
        .method("SetMusicVolume", &mainMenu::SetMusicVolume)
        .method("SetSFXVolume", &mainMenu::SetSFXVolume)
        .method("playButtonSound", &mainMenu::playButtonSound);
}

}  // namespace cf
