#pragma once
// A pressable widget. A click runs `onClick` (the calls bound in the scene file, then the
// listeners added in code), but only while the button is interactable, enabled and on an
// active object; otherwise the click is refused and the reason can be reported.
//
// The button tints its target graphic (an Image; by default the one on its own object) with
// the normal, pressed or disabled colour.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Image;
class UiSystem;

class Button : public Behaviour {
public:
    bool interactable = true;
    EventList onClick;
    Ref<Image> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};

    void setInteractable(bool on) { interactable = on; }
    // Why a click now would be refused ("is inactive", "is not interactable", ...); empty
    // when the button would take it.
    std::string refusal() const;
    // Runs onClick when not refused; returns the refusal otherwise. Scripts and pointers go
    // through UiSystem, which calls this at the frame's input step.
    std::string click();

    bool pressed() const { return pressed_; }  // held down by a pointer
    Color tint() const;
    Image* graphic() const;  // targetGraphic, else the Image of this object

    void onDisable() override { pressed_ = false; }
    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<Button>& r);

private:
    friend class UiSystem;
    bool pressed_ = false;
};

}  // namespace cf
