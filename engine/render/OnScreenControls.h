#pragma once
// The phone's controls on the screen: a joystick for "Horizontal"/"Vertical" and round buttons
// that hold the virtual buttons "left", "right", "Fire1" and "Fire2". A scene asks for them by
// putting this component on an object; it builds the pictures as interface widgets below that
// object (a canvas drawn over the game's own), so they are drawn, scaled and laid out like the
// rest of the interface and show in screenshots.
//
// Touches reach them through OnScreenControlsInput, an input source sampled after the window's
// devices: a press that lands on a control is taken from the frame's pointer events (the
// interface below never sees it) and drives the control until that pointer lifts.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/InputState.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class OnScreenControls : public Behaviour {
public:
    static constexpr std::string_view joystickName = "Joystick";

    bool joystick = true;
    std::vector<std::string> buttons{"left", "right", "Fire1", "Fire2"};
    // What each button says, in the order of `buttons`; a missing or empty one shows the
    // button's own name ("<" and ">" for the lane buttons).
    std::vector<std::string> labels;
    float opacity = 0.45f;    // of the controls at rest; a held one is drawn stronger
    int sortingOrder = 1000;  // of the canvas they are drawn on: above the game's

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The control under a screen point (pixels, origin bottom left): "Joystick", a button
    // name, or empty.
    std::string controlAt(glm::vec2 point) const;
    // The joystick's deflection for a pointer at `point`: -1..1 on each axis, length <= 1.
    glm::vec2 deflection(glm::vec2 point) const;

    // What the input source found this frame; the pictures follow it.
    glm::vec2 stick() const { return stick_; }
    bool held(std::string_view control) const { return held_.count(std::string(control)) > 0; }
    void setState(glm::vec2 stick, std::set<std::string, std::less<>> held);

    // Enabled controls on active objects, in the order they were enabled.
    static const std::vector<OnScreenControls*>& live();

    static void reflect(Reflector<OnScreenControls>& r);

private:
    GameObject* control(std::string_view name) const;
    void build();

    glm::vec2 stick_{0.f};
    std::set<std::string, std::less<>> held_;
};

class OnScreenControlsInput : public InputSource {
public:
    // Where a pointer that is down is now (the window's source knows); without it a pointer
    // stays where it went down, except the mouse, which follows the frame's mouse position.
    using PointerPosition = std::function<std::optional<glm::vec2>(int pointerId)>;
    explicit OnScreenControlsInput(PointerPosition positions = {});

    void sample(float unscaledDt, InputState& into) override;

private:
    struct Claim {
        int pointerId;
        Ref<OnScreenControls> owner;
        std::string control;
        glm::vec2 at;
        bool lifted = false;  // came up in the same poll that pressed it: still held once
        bool fresh = true;    // pressed in the poll being sampled
    };
    PointerPosition positions_;
    std::vector<Claim> claims_;
};

namespace render {
// Names "OnScreenControls" for scene files.
void registerOnScreenControls();
}  // namespace render

}  // namespace cf
