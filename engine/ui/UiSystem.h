#pragma once
// Delivers interface events at the frame's input step: clicks and pointer presses asked for by
// scripts and tools, and the presses and releases of the frame's pointer input (mouse, touch)
// on the widgets under them.
//
// A click on a button that would refuse it (inactive, disabled, not interactable) is refused
// at once with the reason, so a script runner can report it; an accepted click runs at the
// next input step. Add this system after the InputSystem so it sees each frame's pointer
// events in the same frame.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace cf {

class Button;
class Component;
class GameObject;
class PointerEvents;

class UiSystem : public EngineSystem {
public:
    // Empty when queued; otherwise why it is refused.
    std::string click(Button& button);
    std::string pointerDown(PointerEvents& target);
    std::string pointerUp(PointerEvents& target);
    std::size_t queuedCount() const { return queue_.size(); }

    void pollInput() override;

    // The frontmost pointer target at a screen point (pixels, origin bottom left), or null.
    GameObject* hitTest(glm::vec2 point) const;

    // The UiSystem of the running engine, or null when it has none.
    static UiSystem* current();

private:
    enum class Kind { Click, Down, Up };
    struct Queued {
        Kind kind;
        Ref<Component> target;
    };
    // A pointer that went down on a widget and has not come up yet.
    struct Press {
        int pointerId;
        Ref<Button> button;
        Ref<PointerEvents> events;
    };

    std::string enqueue(Kind kind, Component& target, const std::string& refusal);
    void deliver(const Queued& q);
    void screenPointerDown(glm::vec2 at, int pointerId);
    void screenPointerUp(glm::vec2 at, int pointerId);
    void release(Press& press);

    std::vector<Queued> queue_;
    std::vector<Press> presses_;
    unsigned long seenInputFrame_ = 0;
};

}  // namespace cf
