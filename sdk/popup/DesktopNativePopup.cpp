/*
 * Shows an alert by logging its message and, when an Engine exists, building a small tree of UI
 * objects: a canvas root, a box, and in it the message and an OK button. Destroying the root, from
 * the button or for a newer alert, ends the whole alert. The popup keeps only a Ref to the root,
 * so it need not be told when the button closes it.
 */
#include "sdk/popup/DesktopNativePopup.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cf {
namespace {

// Reuses a RectTransform the object already has and adds one otherwise, so callers can place an
// object without a null check.
RectTransform& rect(GameObject& go) {
    auto* r = go.getComponent<RectTransform>();
    return r ? *r : *go.addComponent<RectTransform>();
}

GameObject& makeOverlay(std::string_view message) {
    GameObject& root = GameObject::create("NativeAlert");
    Canvas& canvas = *root.addComponent<Canvas>();
    canvas.sortingOrder = 32000;  // above the game's panels and the ad overlays
    root.addComponent<ModalPanel>();  // a press beside the box goes nowhere, as on a phone
    GameObject::dontDestroyOnLoad(root);

    GameObject& box = GameObject::create("Box", &root.transform());
    rect(box).place({0.5f, 0.5f}, {0.f, 0.f}, {640.f, 260.f});
    box.addComponent<Image>()->color = Color{0.1f, 0.1f, 0.1f, 0.92f};

    GameObject& text = GameObject::create("Message", &box.transform());
    rect(text).place({0.5f, 0.6f}, {0.f, 0.f}, {600.f, 140.f});
    Text& label = *text.addComponent<Text>();
    label.text = std::string(message);
    label.fontSize = 26;
    label.color = Color::white();
    label.alignment = TextAnchor::MiddleCenter;

    GameObject& ok = GameObject::create("OK", &box.transform());
    rect(ok).place({0.5f, 0.15f}, {0.f, 0.f}, {180.f, 56.f});
    ok.addComponent<Image>();
    Text& okLabel = *ok.addComponent<Text>();
    okLabel.text = "OK";
    okLabel.fontSize = 24;
    okLabel.alignment = TextAnchor::MiddleCenter;
    // The listener keeps a Ref and tests it at click time, because the root may have been
    // destroyed by then.
    Ref<GameObject> self(&root);
    ok.addComponent<Button>()->onClick.addListener([self] {
        if (GameObject* go = self.get()) GameObject::destroy(*go);
    });
    return root;
}

}  // namespace

GameObject* DesktopNativePopup::overlay() const { return overlay_.get(); }

void DesktopNativePopup::showAlertBox(std::string_view message) {
    Log::info(std::string("NativeAlert: ").append(message));
    // Without an engine there is nowhere to put a box, so the alert ends with the log line.
    if (!Engine::currentOrNull()) return;
    // If OK already closed the last alert, get() is null and there is nothing to destroy.
    if (GameObject* previous = overlay_.get()) GameObject::destroy(*previous);
    overlay_ = Ref<GameObject>(&makeOverlay(message));
}

}  // namespace cf
