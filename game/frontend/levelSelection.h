#pragma once
// The level selection screen: one button per level, open or locked by the stored open-level
// count, a rewarded video that opens one more level, and the way into the shops and the level.
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;

class levelSelection : public Behaviour {
public:
    Ref<GameObject> loadingPanel;
    Ref<GameObject> levelsParent;  // child k: the button of level k + 1, its label as child 0
    std::vector<Ref<GameObject>> listShop;
    Ref<AudioSource> bgSound;
    Ref<AudioSource> buttonSound;
    AssetRef<Sprite> lock2d;
    bool OpenShopAfterPlay = false;
    Ref<GameObject> M_PANEL;
    Ref<GameObject> M_LEVELS;

    void awake() override;
    void start() override;
    void update() override;  // the back key

    void levelPlay(int i);
    void realPlay();
    void shopButton();
    void M_mode(int i);
    void additional(int i);
    void zwatchVideoButton();
    void giveReward();
    void back();
    void changeScene(int number);
    void playButtonSound();
    void refreshLevelButtons();

    // True once this screen has asked for the gameplay scene; later choices are ignored so that
    // a double press starts one load.
    bool playRequested() const { return playRequested_; }

    static void reflect(Reflector<levelSelection>& r);

private:
    int MODE_LEVELS = 1;
    bool playRequested_ = false;
    long long lastChoiceFrame_ = -1;
};

}  // namespace cf
