/*
 * Builds a canvas with a banner strip and a text label in code, then lets the component on the
 * canvas root switch the strip on and off. showWhenUnsaved() returns early while an instance
 * exists or nothing is unsaved, so calling it every frame does not stack up notices. Once the
 * notice exists, update() follows PlayerPrefs::hasUnsaved() alone.
 */
#include "game/progress/unsavedProgressNotice.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cf {

namespace {
// Above the ad overlays and native popups (32000): the player must see it whatever shows.
constexpr int kInFrontOfEverything = 32767;
}  // namespace

void unsavedProgressNotice::showWhenUnsaved() {
    if (instance_ || !PlayerPrefs::hasUnsaved()) return;
    GameObject& root = GameObject::create("UnsavedProgressNotice");
    Canvas* canvas = root.addComponent<Canvas>();
    canvas->sortingOrder = kInFrontOfEverything;

    GameObject& banner = GameObject::create("UnsavedProgressBanner", &root.transform());
    RectTransform* place = banner.addComponent<RectTransform>();
    // Both anchors lie on the parent's top edge and the pivot is the strip's own top, so it spans
    // the full width and hangs 44 units down.
    place->anchorMin = {0.f, 1.f};
    place->anchorMax = {1.f, 1.f};
    place->pivot = {0.5f, 1.f};
    place->sizeDelta = {0.f, 44.f};
    // The strip only tells; presses go through it to whatever is underneath.
    Image* strip = banner.addComponent<Image>();
    strip->color = Color{0.55f, 0.05f, 0.05f, 0.85f};
    strip->raycastTarget = false;

    GameObject& label = GameObject::create("UnsavedProgressText", &banner.transform());
    RectTransform* labelPlace = label.addComponent<RectTransform>();
    labelPlace->anchorMin = {0.f, 0.f};
    labelPlace->anchorMax = {1.f, 1.f};
    labelPlace->sizeDelta = {0.f, 0.f};
    Text* text = label.addComponent<Text>();
    text->text = message;
    text->fontSize = 26;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;

    unsavedProgressNotice* notice = root.addComponent<unsavedProgressNotice>();
    notice->banner = &banner;
    instance_ = notice;
    GameObject::dontDestroyOnLoad(root);
}

void unsavedProgressNotice::update() {
    // The component sits on the root and toggles only the child, so hiding the strip leaves the
    // object that carries update() active.
    if (banner) banner->setActive(PlayerPrefs::hasUnsaved());
}

void unsavedProgressNotice::reflect(Reflector<unsavedProgressNotice>& r) {
    r.field("banner", &unsavedProgressNotice::banner);
}

}  // namespace cf
