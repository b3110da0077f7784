/*
 * Decides whether a button takes a click, runs its listeners when it does, and picks the colour
 * and image that show its state. click() goes through refusal(), so the reported reason always
 * matches what happened.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/Image.h"

namespace cf {

std::string Button::refusal() const {
    // The order decides which reason is reported, and a destroyed button returns before
    // gameObject() is touched.
    if (isDestroyed()) return "is destroyed";
    if (!gameObject().activeInHierarchy()) return "is inactive";
    if (!enabled()) return "has its Button disabled";
    if (!interactable) return "is not interactable";
    return {};
}

std::string Button::click() {
    // Taken before the listeners run, so a listener that disables the button still leaves this
    // click reported as accepted.
    std::string why = refusal();
    if (why.empty()) onClick.invoke();
    return why;
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

Image* Button::graphic() const {
    if (Image* target = targetGraphic.get()) return target;
    return gameObject().getComponent<Image>();
}

void Button::snapshot(json::Value& out) const { out.set("interactable", interactable); }

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .method<bool>("setInteractable", &Button::setInteractable);
}

}  // namespace cf
