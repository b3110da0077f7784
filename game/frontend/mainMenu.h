#pragma once
// The main menu: starts the game, opens rate-us, settings, the exit and more-games dialogs, and
// owns the music and sound switches (kept in gameGlobals, so they reset at every launch) together
// with the mixer levels that follow them.
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;
class Image;

enum class sounds { music = 0, fx = 1 };

class mainMenu : public Behaviour {
public:
    // The silent level of a mixer group, and what the other mixers' "Master" gets with sound on.
    static constexpr int kSilentDb = -80;
    static constexpr int kOtherMastersOnDb = 5;

    Ref<GameObject> loadingPanel;
    Ref<GameObject> PanelExit;
    Ref<GameObject> PanelMoreGames;
    Ref<AudioSource> bgSound;
    Ref<AudioSource> buttonSound;
    Ref<Image> I_Music;
    Ref<Image> I_Sound;
    AssetRef<Sprite> S_MusicOff;
    AssetRef<Sprite> S_SoundOff;
    int maxVolumeFx = 0;
    int maxVolumeMusic = 1;
    AssetRef<AudioMixer> MainAudioMixer;
    std::vector<AssetRef<AudioMixer>> otherMasterAudioMixers;
    // The publisher's developer pages in the two stores (more-games "yes").
    std::string developerPageAndroid;
    std::string developerPageIOS;

    void awake() override;
    void start() override;
    void update() override;

    void playButton();
    void ButtonRate();
    void ButtonSettings();
    void ButtonExit();
    void ButtonYes_Exit();
    void ButtonNo_Exit();
    void ButtonMoreGames();
    void ButtonYes_MoreGames();
    void buttonDeleteALL() {}  // progress cannot be reset from the menu
    void music();
    void soundFX();
    void settings1();
    void exit_and_ads1();
    void ShowIcon();
    void HideIcon();
    void SetMusicVolume(float) {}
    void SetSFXVolume(float) {}
    void playButtonSound();

    static void reflect(Reflector<mainMenu>& r);

private:
    void refreshSounds();
    void SetMusic(int vol);
    void SetFX(int vol);
    void SetOtherMasterMixers(int vol);
};

}  // namespace cf
