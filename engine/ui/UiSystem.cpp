#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiLayout.h"

namespace cf {
namespace {

std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parentObject(); p != nullptr; p = p->parentObject()) path = p->name() + "/" + path;
    return path;
}

const char* verb(bool click, bool down) { return click ? "click on" : down ? "pointer down on" : "pointer up on"; }

// The widget that handles a press on `hit`: the nearest one on the object or above it, as a
// press on a button's label presses the button.
template <class T>
T* handlerFor(GameObject* hit) {
    for (GameObject* go = hit; go != nullptr; go = go->parentObject())
        if (T* t = go->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace

std::string UiSystem::click(Button& button) { return enqueue(Kind::Click, button, button.refusal()); }
std::string UiSystem::pointerDown(PointerEvents& target) { return enqueue(Kind::Down, target, target.refusal()); }
std::string UiSystem::pointerUp(PointerEvents& target) { return enqueue(Kind::Up, target, target.refusal()); }

std::string UiSystem::enqueue(Kind kind, Component& target, const std::string& refusal) {
    if (refusal.empty()) queue_.push_back(Queued{kind, Ref<Component>(&target)});
    return refusal;
}

void UiSystem::deliver(const Queued& q) {
    Component* target = q.target.get();
    if (target == nullptr) return;  // destroyed since it was queued: nothing left to press
    std::string why;
    if (q.kind == Kind::Click) why = static_cast<Button&>(*target).click();
    else if (q.kind == Kind::Down) why = static_cast<PointerEvents&>(*target).pointerDown();
    else why = static_cast<PointerEvents&>(*target).pointerUp();
    // It was fine when asked for; something earlier in this frame changed that.
    if (!why.empty())
        detail::logError(std::string("UI: ") + verb(q.kind == Kind::Click, q.kind == Kind::Down) + " '" +
                         pathOf(target->gameObject()) + "' refused: it " + why);
}

void UiSystem::pollInput() {
    // Listeners may ask for more clicks; those wait for the next frame.
    std::vector<Queued> due;
    due.swap(queue_);
    for (const Queued& q : due) deliver(q);

    if (Input::frameSerial() == seenInputFrame_) return;
    seenInputFrame_ = Input::frameSerial();
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.phase == PointerEvent::Phase::Down) screenPointerDown(e.position, e.pointerId);
        else screenPointerUp(e.position, e.pointerId);
    }
}

void UiSystem::screenPointerDown(glm::vec2 at, int pointerId) {
    // A finger that goes down again without a release we saw: end its old press first.
    for (auto it = presses_.begin(); it != presses_.end(); ++it) {
        if (it->pointerId != pointerId) continue;
        Press old = *it;
        presses_.erase(it);
        release(old);
        break;
    }
    GameObject* hit = ui::hitTest(at);
    if (hit == nullptr) return;
    Press press{pointerId, Ref<Button>(handlerFor<Button>(hit)), Ref<PointerEvents>(handlerFor<PointerEvents>(hit))};
    if (Button* b = press.button.get(); b != nullptr && b->refusal().empty()) b->pressed_ = true;
    if (PointerEvents* p = press.events.get()) p->pointerDown();
    presses_.push_back(std::move(press));
}

void UiSystem::release(Press& press) {
    if (Button* b = press.button.get()) b->pressed_ = false;
    if (PointerEvents* p = press.events.get()) p->pointerUp();
}

void UiSystem::screenPointerUp(glm::vec2 at, int pointerId) {
    const auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    Press press = *it;
    presses_.erase(it);
    Button* button = press.button.get();
    const bool wasPressed = button != nullptr && button->pressed();
    release(press);
    // A click is a press and a release on the same button; sliding off it cancels.
    if (wasPressed && handlerFor<Button>(ui::hitTest(at)) == button) button->click();
}

GameObject* UiSystem::hitTest(glm::vec2 point) const { return ui::hitTest(point); }

UiSystem* UiSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->system<UiSystem>() : nullptr;
}

}  // namespace cf
