#pragma once
// Input for headless runs, bots and tests: controls are held for a span of unscaled time, or
// pressed until released, and pointer presses are queued at screen positions.
//
// Every press is seen by at least one poll, even when it is released again before the next
// one, so "went down this frame" is never lost between two polls.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/InputState.h"

namespace cf {

class ScriptInputSource : public InputSource {
public:
    // Held from the next poll for `seconds` of unscaled time: at 60 frames a second a hold of
    // 2 s is seen by 120 polls. A span of 0 is one poll. Throws std::invalid_argument for a
    // negative or non-finite span, or an axis value that is not finite (values clamp to -1..1).
    void holdAxis(std::string_view axis, float value, float seconds);
    void holdButton(std::string_view button, float seconds);
    void holdKey(KeyCode key, float seconds);
    // A key when `name` is a key name ("U", "LeftShift"), otherwise a virtual button ("Fire1").
    void hold(std::string_view name, float seconds);

    // Held until released.
    void pressButton(std::string_view button);
    void releaseButton(std::string_view button);
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void setAxis(std::string_view axis, float value);  // until clearAxis
    void clearAxis(std::string_view axis);

    void setMousePosition(glm::vec2 position);
    // Queued for the next poll, in order; the pointer position follows them.
    void pointerDown(glm::vec2 position, int pointerId = 0);
    void pointerUp(glm::vec2 position, int pointerId = 0);

    void releaseAll();  // ends every hold and press; queued pointer events stay

    void sample(float unscaledDt, InputState& into) override;

private:
    struct Axis { std::string name; float value; };
    struct Button { std::string name; };
    using Control = std::variant<Axis, Button, KeyCode>;
    struct Hold {
        Control control;
        double duration;  // seconds; negative: until released
        double elapsed = 0.0;
        bool released = false;  // released before a poll saw it: still seen once
        bool seen = false;
    };
    static bool sameControl(const Control& a, const Control& b);
    void release(const Control& control);
    void add(Control control, double duration);

    std::vector<Hold> holds_;
    std::vector<PointerEvent> queued_;
    std::optional<glm::vec2> mouse_;
};

}  // namespace cf
