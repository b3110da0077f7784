#pragma once
// The tank run's own controls and read-outs: the fire button with its reload fill and missile
// count, the nitro button, the distance, and which bars the sub-mode shows.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;
class Text;
class tankRunController;

class tankRunControls : public Behaviour {
public:
    static constexpr float kReloadStep = 0.005f;  // per frame: a reload takes 201 frames

    Ref<GameObject> healthBar;
    Ref<GameObject> timeBar;
    Ref<GameObject> nitroButton;  // holds the on-screen button "Fire2"
    Ref<GameObject> fireButton;   // holds the on-screen button "Fire1"; its image fill shows the reload
    Ref<Text> fireNumber;
    Ref<Text> distanceText;

    void start() override;
    void update() override;

    void init(int mode);
    void updateBullets();
    void recoverNitroButton();

    // The fire button's fill: its own image, else the first one below it.
    Image* fireFill() const;
    bool fireBlocked() const { return cannotFire; }
    bool reloading() const { return cannotFire && shouldRecover; }
    bool nitroUsed() const { return cannotNitros; }

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<tankRunControls>& r);

private:
    void setFill(float amount) const;

    Ref<tankRunController> mainCont;
    bool cannotFire = false;
    float fillerLerp = 0.f;
    bool shouldRecover = false;
    bool cannotNitros = false;
};

}  // namespace cf
