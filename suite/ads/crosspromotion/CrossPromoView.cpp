/*
 * Carries out the widget operations of cross promotion on the engine's UI components. A button
 * holds no picture itself, so its overloads look up the image on the same object and pass on to
 * the image versions. Where that image or an animator is missing, the call does nothing.
 */
#include "suite/ads/crosspromotion/CrossPromoView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace cf::crosspromo {

namespace {
// Null when the button's object has no image, so callers test the result.
Image* imageOf(Button& button) { return button.gameObject().getComponent<Image>(); }
}  // namespace

void onClick(Button& button, std::function<void()> fn) { button.onClick.addListener(std::move(fn)); }

void showPicture(Image& image, const std::shared_ptr<const Sprite>& picture) { image.setSprite(picture); }

void showPicture(Button& button, const std::shared_ptr<const Sprite>& picture) {
    if (Image* image = imageOf(button)) showPicture(*image, picture);
}

void setDrawn(Image& image, bool on) { image.setEnabled(on); }

void setDrawn(Button& button, bool on) {
    if (Image* image = imageOf(button)) setDrawn(*image, on);
}

void setLayout(GameObject& panel, glm::vec2 anchoredPosition, glm::vec2 size) {
    RectTransform* rect = panel.getComponent<RectTransform>();
    // A panel without a rectangle gets one here, so the values below always have a place to go.
    if (!rect) rect = panel.addComponent<RectTransform>();
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = size;
}

void playAnimation(GameObject& object, std::string_view state) {
    // The animation package is optional here: without an animator the icon simply does not bounce.
    if (Component* animator = object.getComponentByTypeName("Animator")) {
        const Arg name{std::string(state)};
        // The method is looked up by name at run time, so the second spelling is tried when the
        // first call does not succeed.
        if (!animator->tryCallMethod("Play", name)) animator->tryCallMethod("play", name);
    }
}

}  // namespace cf::crosspromo
