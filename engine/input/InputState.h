#pragma once
// What the input sources report for one frame. Each source adds to the same state, so a
// keyboard, the on-screen touch controls and a script can drive the game together.

#include <bitset>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace cf {

// Screen positions are in pixels with the origin at the bottom left and y pointing up, the
// convention of the UI layout and of the renderer's viewport. Window sources convert.
struct PointerEvent {
    enum class Phase { Down, Up };
    Phase phase = Phase::Down;
    glm::vec2 position{0.f};
    int pointerId = 0;  // mouse: 0; touches: their finger id
};

struct InputState {
    std::map<std::string, float, std::less<>> axes;  // virtual axes, -1..1
    std::set<std::string, std::less<>> buttons;      // virtual buttons held
    std::bitset<keyCodeCount> keys;                  // keys held
    std::optional<glm::vec2> mousePosition;          // last reported pointer position
    std::vector<PointerEvent> pointerEvents;         // presses and releases since the last poll

    // Two sources pushing one axis: the stronger deflection wins, so an idle joystick (0)
    // does not cancel a held key. Values are clamped to -1..1.
    void offerAxis(std::string_view name, float value);
    void holdButton(std::string_view name);
    void holdKey(KeyCode key);
};

// A device or a script. The input system samples every source once per frame, in the input
// step; `unscaledDt` is the frame's unscaled time, so timed holds run on real time and end on
// time even while the game's time scale is tiny.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void sample(float unscaledDt, InputState& into) = 0;
};

}  // namespace cf
