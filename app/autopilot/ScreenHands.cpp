/*
 * Turns a widget into pointer events at the centre of its screen rectangle, once a hit test shows
 * that the press would land on it. A click goes down and up in one call, while a held press stays
 * in held_ under its own finger until pointerUp or releaseAll lifts it.
 */
#include "app/autopilot/ScreenHands.h"

#include "engine/core/GameObject.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"

namespace cf::autopilot {

namespace {
glm::vec2 middleOf(const GameObject& widget) { return ui::screenRectOf(widget).center(); }

// Walks up from the object that was hit, so a hit on a button's label counts as a hit on the
// button. A null hit gives false.
bool isOrBelow(const GameObject* hit, const GameObject& widget) {
    for (const GameObject* go = hit; go != nullptr; go = go->parentObject())
        if (go == &widget) return true;
    return false;
}
}  // namespace

std::string ScreenHands::whyNot(const GameObject& widget) {
    if (!widget.activeInHierarchy()) return widget.name() + " is not showing";
    if (const Button* b = widget.getComponent<Button>(); b != nullptr)
        if (std::string why = b->refusal(); !why.empty()) return why;
    const GameObject* hit = ui::hitTest(middleOf(widget));
    if (isOrBelow(hit, widget)) return {};
    return widget.name() + (hit != nullptr ? " is covered by " + hit->name() : " takes no press at its middle");
}

const GameObject* ScreenHands::coverOf(const GameObject& widget) {
    if (!widget.activeInHierarchy()) return nullptr;
    const GameObject* hit = ui::hitTest(middleOf(widget));
    return isOrBelow(hit, widget) ? nullptr : hit;
}

bool ScreenHands::click(const GameObject& widget) {
    if (!reachable(widget)) return false;
    const glm::vec2 at = middleOf(widget);
    input_.pointerDown(at, clickFinger);
    input_.pointerUp(at, clickFinger);
    return true;
}

bool ScreenHands::pointerDown(const GameObject& widget) {
    // A widget already held is refused, since a second press would overwrite its entry and leave
    // the first finger down with no record of it.
    if (held_.contains(&widget) || !reachable(widget)) return false;
    // Numbers count up from 1 and are not reused, which keeps held presses apart from the click
    // finger, 0.
    const int finger = nextFinger_++;
    held_[&widget] = finger;
    input_.pointerDown(middleOf(widget), finger);
    return true;
}

bool ScreenHands::pointerUp(const GameObject& widget) {
    const auto it = held_.find(&widget);
    if (it == held_.end()) return false;
    // The finger comes up where it went down; the interface releases the press by finger.
    input_.pointerUp(widget.activeInHierarchy() ? middleOf(widget) : glm::vec2{0.f}, it->second);
    held_.erase(it);
    return true;
}

void ScreenHands::releaseAll() {
    // Only the finger numbers are used; the widget pointers are not followed, as their objects may
    // be gone after a scene change.
    for (const auto& [widget, finger] : held_) input_.pointerUp(glm::vec2{0.f}, finger);
    held_.clear();
    input_.releaseAll();
}

}  // namespace cf::autopilot
