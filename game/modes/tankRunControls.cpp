/*
 * Reads the fire and nitro buttons once per frame and keeps the missile count and distance on
 * screen. A shot sets cannotFire and empties the button's fill; the reload then advances only
 * while shouldRecover is set too, which updateBullets() does when there is ammunition. Code that
 * changes totalBullets must call updateBullets() afterwards, or the label and the reload do not
 * notice. Nitro stays spent until recoverNitroButton().
 */
#include "game/modes/tankRunControls.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/input/Input.h"
#include "engine/json/Value.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/tankRunTank.h"
#include "game/modes/tankRunController.h"

namespace cf {

namespace {
void setActive(const Ref<GameObject>& go, bool on) {
    if (go) go->setActive(on);
}
}  // namespace

// Only the time bar is reset here. The health bar is switched on for modes 1 to 3, and any other
// mode leaves it as it was.
void tankRunControls::init(int mode) {
    setActive(timeBar, false);
    switch (mode) {
        // Buses and tankers still wreck the tank in the endless run: its health is shown there too.
        case 1:
        case 2: setActive(healthBar, true); break;
        case 3:
            setActive(healthBar, true);
            setActive(timeBar, true);
            break;
        default: break;
    }
}

// The controller is looked up once, so its instance must be set by now: with a null mainCont,
// update() and updateBullets() return at once.
void tankRunControls::start() {
    mainCont = tankRunController::instance;
    if (fireNumber && mainCont) fireNumber->text = std::to_string(mainCont->totalBullets);
    // The on-screen button's picture doubles as the reload gauge.
    if (Image* fill = fireFill()) fill->type = ImageType::Filled;
}

Image* tankRunControls::fireFill() const {
    if (!fireButton) return nullptr;
    if (Image* own = fireButton->getComponent<Image>()) return own;
    return fireButton->getComponentInChildren<Image>(true);
}

void tankRunControls::setFill(float amount) const {
    if (Image* fill = fireFill()) fill->setFillAmount(amount);
}

void tankRunControls::updateBullets() {
    if (!mainCont) return;
    const int bullets = mainCont->totalBullets;
    if (fireNumber) {
        fireNumber->gameObject().setActive(bullets > 0);
        fireNumber->text = std::to_string(bullets);
    }
    if (bullets > 0) shouldRecover = true;
}

void tankRunControls::recoverNitroButton() {
    setActive(nitroButton, true);
    cannotNitros = false;
}

void tankRunControls::update() {
    if (!mainCont) return;
    tankRunController& run = *mainCont;
    if (distanceText) distanceText->text = std::to_string(static_cast<int>(run.distanceMeters)) + "m";

    if (Input::getButtonDown("Fire2") && !cannotNitros) {
        cannotNitros = true;
        setActive(nitroButton, false);
        run.nitroOn();
    }

    if (Input::getButtonDown("Fire1") && !cannotFire && run.totalBullets >= 1) {
        cannotFire = true;
        setFill(0.f);
        fillerLerp = 0.f;
        if (run.c_tank) run.c_tank->fireMissle();
        run.totalBullets -= 1;
        // Comes after the decrement so the label shows what is left: firing the only missile gives
        // 0, which hides the number.
        updateBullets();
        if (run.totalBullets > 0) shouldRecover = true;
        // Leaving here keeps the fill at 0 for this frame; reloading can begin with the next
        // update().
        return;
    }
    if (cannotFire && shouldRecover) {
        // The fill is drawn before the step, so the first reload frame shows 0, the second 0.005
        // and the hundredth 0.495.
        setFill(std::clamp(fillerLerp, 0.f, 1.f));
        fillerLerp += kReloadStep;
        if (fillerLerp > 1.f) {
            cannotFire = false;
            shouldRecover = false;
        }
    }
}

void tankRunControls::snapshot(json::Value& out) const {
    out.set("cannotFire", cannotFire);
    out.set("shouldRecover", shouldRecover);
    out.set("cannotNitros", cannotNitros);
}

void tankRunControls::reflect(Reflector<tankRunControls>& r) {
    r.field("healthBar", &tankRunControls::healthBar)
        .field("timeBar", &tankRunControls::timeBar)
        .field("nitroButton", &tankRunControls::nitroButton)
        .field("fireButton", &tankRunControls::fireButton)
        .field("fireNumber", &tankRunControls::fireNumber)
        .field("distanceText", &tankRunControls::distanceText)
        .method("init", &tankRunControls::init)
        .method("updateBullets", &tankRunControls::updateBullets)
        .method("recoverNitroButton", &tankRunControls::recoverNitroButton);
}

}  // namespace cf
