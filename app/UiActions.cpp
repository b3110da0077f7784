/*
 * Carries out a script's click, press or release by finding the widget on the object and handing
 * it to the running UI system, whose own answer goes back to the script unchanged.
 */
#include "app/UiActions.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

namespace cf {

namespace {
// Both lookups must succeed before `deliver` runs, so it can take references; a missing widget is
// reported ahead of a missing UI system.
template <class Widget, class Deliver>
std::string act(GameObject& go, const char* widgetName, Deliver deliver) {
    Widget* widget = go.getComponent<Widget>();
    if (widget == nullptr) return std::string("has no ") + widgetName;
    UiSystem* ui = UiSystem::current();
    if (ui == nullptr) return "cannot be used: the engine runs no UI system";
    return deliver(*ui, *widget);
}
}  // namespace

std::string clickButton(GameObject& go) {
    return act<Button>(go, "Button", [](UiSystem& ui, Button& b) { return ui.click(b); });
}
std::string pointerDown(GameObject& go) {
    return act<PointerEvents>(go, "PointerEvents", [](UiSystem& ui, PointerEvents& p) { return ui.pointerDown(p); });
}
std::string pointerUp(GameObject& go) {
    return act<PointerEvents>(go, "PointerEvents", [](UiSystem& ui, PointerEvents& p) { return ui.pointerUp(p); });
}

}  // namespace cf
