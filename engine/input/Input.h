#pragma once
// The game's input queries. The state changes once per frame, in the input step, so every
// component sees the same answers for the whole frame, and "went down this frame" is true in
// exactly one frame per press.
//
// Virtual axes ("Horizontal", "Vertical") and buttons ("left", "right", "Fire1", "Fire2", or any
// name a source reports) come from the sources; the keyboard also drives the two axes (arrows
// and WASD) and the buttons bound to keys (Fire1: left control, Fire2: left alt, by default).
// A key moves its axis gradually, about 3 units a second out and back, like an analogue stick
// (a key pressed against the lean drops the axis to 0 first); axes that a source reports
// directly (the joystick, a script, a bot) are taken as they are.

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

namespace cf {

class Input {
public:
    static float getAxis(std::string_view name);  // -1..1; 0 for an axis nobody drives
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static glm::vec2 mousePosition();  // pixels, origin bottom left
    // Pointer presses and releases of this frame, in order (the UI system turns them into clicks).
    static std::span<const PointerEvent> pointerEvents();
    // Counts frames of input; lets a consumer tell a new frame's events from ones it has handled.
    static unsigned long frameSerial();

    // Keys that also hold a virtual button; replaces the button's keys (empty: none).
    static void bindButtonKeys(std::string_view button, std::vector<KeyCode> keys);

    // Makes `state` (the sum of all sources for one frame) current and computes the edges
    // against the previous frame; `unscaledDt` is the frame's real time, which moves the
    // keyboard axes. Called by the input system; tests may call it directly.
    static void applyFrame(InputState state, float unscaledDt);
    static void reset();  // nothing held, default bindings
};

}  // namespace cf
