#pragma once
// A shop panel of the level selection screen: browse a row of entries, buy locked ones with cash
// after a confirmation, select an owned one and go on. `itemsTypes` says which owned set the
// shop sells: 1 the vehicles (kept as the "gun" set), 2 the items (the extinguishers, whose row
// of buttons also chooses the game mode).
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;
class Text;
class Transform;

class shop_script : public Behaviour {
public:
    static constexpr int kGunSet = 1;
    static constexpr int kItemSet = 2;
    static constexpr int kVideoBonus = 100;

    // The stat bars of an entry; shown by the info panel, which nothing drives yet.
    struct weaponStats {
        float damage = 0.f;
        float stamina = 0.f;
        float third = 0.f;
        static void reflect(Reflector<weaponStats>& r);
    };

    Ref<Transform> listWeapons;  // child k shows entry k
    std::vector<int> pricesWeapons;
    Ref<GameObject> buyButton;
    Ref<GameObject> selectButton;
    Ref<GameObject> selected;
    Ref<GameObject> lockImage;
    Ref<GameObject> playButton;
    Ref<Text> buyText;
    Ref<Text> buyMSG;
    Ref<GameObject> buyPanel;
    Ref<Text> myCash;
    Ref<GameObject> panelPurchaseAfter;
    int itemsTypes = kGunSet;
    std::vector<Ref<GameObject>> listShop;
    std::vector<Ref<GameObject>> nextShop;
    EventList nextTask;
    Ref<Transform> GallonsParent;  // child k: item button k, its lock overlay as child 1
    std::vector<weaponStats> weaponInfo;
    Ref<GameObject> panelInfo;
    AssetRef<Sprite> infoDull;
    AssetRef<Sprite> infoBri;
    Ref<Image> imgDamage;
    Ref<Image> imgStamina;
    Ref<Image> img3rd;

    void awake() override;
    void start() override;

    void left();
    void right();
    void visi(int x);
    void refreshCash();
    void buyButtonFunc();
    void buyButtonYes();
    void buyButtonNo();
    void SELECT_THIS();
    void PLAY_BUTTON();
    void buttonGallon(int i);
    void buttonGallonRefreshold1();
    void watchVideo();
    void giveReward();
    void backButton();
    void zNextShop();
    // The back key on this shop: closes its open question, else leaves it for the shop (or the
    // screen) it was reached from. False when the shop is not open.
    bool backOneStep();
    void zNextScene();
    void buttonGallonRefresh() {}

    int cursor() const { return currentItem; }
    int entryCount() const;
    // Whether entry x of this shop's own set is owned.
    bool owned(int x) const;

    static void reflect(Reflector<shop_script>& r);

private:
    int priceOf(int x) const;
    int currentItem = 0;
};

}  // namespace cf
