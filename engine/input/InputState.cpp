/*
 * Merges the reports of several sources into one frame's state; buttons and keys are only ever
 * added, so a release is a frame without them.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace cf {

void InputState::offerAxis(std::string_view name, float value) {
    // Clamping would let NaN through and turn infinity into full deflection.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, -1.f, 1.f);
    auto it = axes.find(name);
    if (it == axes.end()) {
        axes.emplace(std::string(name), value);
    } else if (std::fabs(value) > std::fabs(it->second)) {
        it->second = value;
    }
}

void InputState::holdButton(std::string_view name) { buttons.emplace(name); }

void InputState::holdKey(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    if (key != KeyCode::None && index < keys.size()) keys.set(index);
}

}  // namespace cf
