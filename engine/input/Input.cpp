#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace cf {
namespace {

using ButtonSet = std::set<std::string, std::less<>>;

struct KeyAxis {
    std::string_view axis;
    KeyCode key;
    float value;
};
constexpr KeyAxis keyAxes[] = {
    {"Horizontal", KeyCode::LeftArrow, -1.f}, {"Horizontal", KeyCode::A, -1.f},
    {"Horizontal", KeyCode::RightArrow, 1.f}, {"Horizontal", KeyCode::D, 1.f},
    {"Vertical", KeyCode::DownArrow, -1.f},   {"Vertical", KeyCode::S, -1.f},
    {"Vertical", KeyCode::UpArrow, 1.f},      {"Vertical", KeyCode::W, 1.f},
};

std::map<std::string, std::vector<KeyCode>, std::less<>> defaultBindings() {
    return {{"Fire1", {KeyCode::LeftControl}}, {"Fire2", {KeyCode::LeftAlt}}};
}

// How fast a keyboard-driven axis travels, in units per second: a key moves the axis like a thumb
// pushing a stick, so a tap steers a little and a held key reaches full lock in a third of a
// second instead of at once.
constexpr float kKeyRampUp = 3.f;
constexpr float kKeyRampDown = 3.f;

struct State {
    InputState now;
    std::map<std::string_view, float> keyRamps;  // where each keyboard axis stands now
    ButtonSet previousButtons;
    std::bitset<keyCodeCount> previousKeys;
    glm::vec2 mouse{0.f};
    unsigned long serial = 0;
    std::map<std::string, std::vector<KeyCode>, std::less<>> bindings = defaultBindings();
};

State& state() {
    static State s;
    return s;
}

bool keyBit(const std::bitset<keyCodeCount>& keys, KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    return key != KeyCode::None && index < keys.size() && keys.test(index);
}

float stepToward(float from, float to, float by) {
    return from < to ? std::min(from + by, to) : std::max(from - by, to);
}

// Opposite keys held together cancel, as on a keyboard-driven axis: left + right lets the axis
// return to 0, and two keys for one direction (LeftArrow and A) still make one unit. Pressing
// the other way drops the axis to 0 at once before it ramps out again, as a stick flicked
// across does, so a correction never waits for the old lean to wear off.
void addKeyboardAxes(InputState& s, std::map<std::string_view, float>& ramps, float dt) {
    std::map<std::string_view, std::pair<bool, bool>> held;  // axis -> (negative, positive)
    for (const KeyAxis& k : keyAxes) {
        auto& dirs = held[k.axis];
        if (keyBit(s.keys, k.key)) (k.value < 0.f ? dirs.first : dirs.second) = true;
    }
    dt = std::isfinite(dt) ? std::max(dt, 0.f) : 0.f;
    for (const auto& [axis, dirs] : held) {
        const float target = static_cast<float>(dirs.second) - static_cast<float>(dirs.first);
        float& value = ramps[axis];
        if (target * value < 0.f) value = 0.f;
        value = stepToward(value, target, (target != 0.f ? kKeyRampUp : kKeyRampDown) * dt);
        if (value != 0.f) s.offerAxis(axis, value);
    }
}

}  // namespace

void Input::applyFrame(InputState next, float unscaledDt) {
    State& s = state();
    addKeyboardAxes(next, s.keyRamps, unscaledDt);
    for (const auto& [button, keys] : s.bindings)
        for (KeyCode key : keys)
            if (keyBit(next.keys, key)) next.holdButton(button);
    s.previousButtons = std::move(s.now.buttons);
    s.previousKeys = s.now.keys;
    if (next.mousePosition) s.mouse = *next.mousePosition;
    s.now = std::move(next);
    ++s.serial;
}

void Input::reset() { state() = State{}; }

float Input::getAxis(std::string_view name) {
    const auto& axes = state().now.axes;
    const auto it = axes.find(name);
    return it == axes.end() ? 0.f : it->second;
}

bool Input::getButton(std::string_view name) { return state().now.buttons.contains(name); }

bool Input::getButtonDown(std::string_view name) {
    return getButton(name) && !state().previousButtons.contains(name);
}

bool Input::getButtonUp(std::string_view name) {
    return !getButton(name) && state().previousButtons.contains(name);
}

bool Input::getKey(KeyCode key) { return keyBit(state().now.keys, key); }
bool Input::getKeyDown(KeyCode key) { return getKey(key) && !keyBit(state().previousKeys, key); }
bool Input::getKeyUp(KeyCode key) { return !getKey(key) && keyBit(state().previousKeys, key); }

glm::vec2 Input::mousePosition() { return state().mouse; }

std::span<const PointerEvent> Input::pointerEvents() { return state().now.pointerEvents; }

unsigned long Input::frameSerial() { return state().serial; }

void Input::bindButtonKeys(std::string_view button, std::vector<KeyCode> keys) {
    auto& bindings = state().bindings;
    if (keys.empty()) {
        if (const auto it = bindings.find(button); it != bindings.end()) bindings.erase(it);
    } else {
        bindings.insert_or_assign(std::string(button), std::move(keys));
    }
}

}  // namespace cf
