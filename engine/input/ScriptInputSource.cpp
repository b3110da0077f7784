/*
 * Keeps a list of holds and a queue of pointer events, and turns them into input when sample is
 * called. Hold and press calls append to holds_, while release calls only set a flag; offering,
 * timing and removal all happen in sample. That split is what lets a press and release between two
 * polls still be reported once.
 */
#include "engine/input/ScriptInputSource.h"

#include <cmath>
#include <stdexcept>

namespace cf {
namespace {

// Compared with ==, which works because the value is stored as is and checkedSpan refuses negative
// spans, so no timed hold can equal it.
constexpr double untilReleased = -1.0;
// Frame times are sums of floats: without a little slack a 2 s hold at 60 Hz could end one
// poll early or late depending on rounding.
constexpr double slack = 1e-6;

double checkedSpan(float seconds) {
    // NaN needs the isfinite test, since NaN < 0 is false and it would pass the second one.
    if (!std::isfinite(seconds) || seconds < 0.f)
        throw std::invalid_argument("hold time must be a finite number of seconds >= 0, got " +
                                    std::to_string(seconds));
    return seconds;
}

float checkedAxisValue(std::string_view axis, float value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("axis '" + std::string(axis) + "' needs a finite value");
    return value;
}

}  // namespace

bool ScriptInputSource::sameControl(const Control& a, const Control& b) {
    // With equal indices the std::get calls below cannot throw. Axes match by name alone, so
    // clearAxis may pass any value.
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<Axis>(&a)) return x->name == std::get<Axis>(b).name;
    if (const auto* x = std::get_if<Button>(&a)) return x->name == std::get<Button>(b).name;
    return std::get<KeyCode>(a) == std::get<KeyCode>(b);
}

void ScriptInputSource::add(Control control, double duration) {
    holds_.push_back(Hold{std::move(control), duration});
}

// Affects only open-ended presses: a timed hold of the same button runs on to its end. One call
// releases all matching presses, even if the control was pressed twice.
void ScriptInputSource::release(const Control& control) {
    for (Hold& h : holds_)
        if (h.duration == untilReleased && sameControl(h.control, control)) h.released = true;
}

void ScriptInputSource::holdAxis(std::string_view axis, float value, float seconds) {
    add(Axis{std::string(axis), checkedAxisValue(axis, value)}, checkedSpan(seconds));
}
void ScriptInputSource::holdButton(std::string_view button, float seconds) {
    add(Button{std::string(button)}, checkedSpan(seconds));
}
void ScriptInputSource::holdKey(KeyCode key, float seconds) { add(key, checkedSpan(seconds)); }

void ScriptInputSource::hold(std::string_view name, float seconds) {
    if (const auto key = keyCodeFromName(name)) holdKey(*key, seconds);
    else holdButton(name, seconds);
}

void ScriptInputSource::pressButton(std::string_view button) {
    add(Button{std::string(button)}, untilReleased);
}
void ScriptInputSource::releaseButton(std::string_view button) {
    release(Button{std::string(button)});
}
void ScriptInputSource::pressKey(KeyCode key) { add(key, untilReleased); }
void ScriptInputSource::releaseKey(KeyCode key) { release(key); }

void ScriptInputSource::setAxis(std::string_view axis, float value) {
    // Without this the old value would go on being offered beside the new one at every poll.
    clearAxis(axis);
    add(Axis{std::string(axis), checkedAxisValue(axis, value)}, untilReleased);
}
void ScriptInputSource::clearAxis(std::string_view axis) { release(Axis{std::string(axis), 0.f}); }

void ScriptInputSource::setMousePosition(glm::vec2 position) { mouse_ = position; }

void ScriptInputSource::pointerDown(glm::vec2 position, int pointerId) {
    queued_.push_back({PointerEvent::Phase::Down, position, pointerId});
    mouse_ = position;
}
void ScriptInputSource::pointerUp(glm::vec2 position, int pointerId) {
    queued_.push_back({PointerEvent::Phase::Up, position, pointerId});
    mouse_ = position;
}

void ScriptInputSource::releaseAll() {
    for (Hold& h : holds_) {
        h.released = true;
        if (h.duration != untilReleased) h.duration = 0.0;  // seen once if never seen, else done
    }
}

void ScriptInputSource::sample(float unscaledDt, InputState& into) {
    for (Hold& h : holds_) {
        // Seen earlier and released since: leaving it out of this poll is what makes the control
        // go up.
        if (h.released && h.seen) continue;
        if (const auto* axis = std::get_if<Axis>(&h.control)) into.offerAxis(axis->name, axis->value);
        else if (const auto* button = std::get_if<Button>(&h.control)) into.holdButton(button->name);
        else into.holdKey(std::get<KeyCode>(h.control));
        h.seen = true;
        // Added after the offer, so a poll counts its own frame. A 2 s hold at 60 Hz reaches its
        // span in the 120th poll and is removed there; a span of 0 goes after its first.
        h.elapsed += unscaledDt;
    }
    std::erase_if(holds_, [](const Hold& h) {
        if (!h.seen) return false;
        if (h.released) return true;
        return h.duration != untilReleased && h.elapsed + slack >= h.duration;
    });
    into.pointerEvents.insert(into.pointerEvents.end(), queued_.begin(), queued_.end());
    queued_.clear();
    if (mouse_) into.mousePosition = mouse_;
}

}  // namespace cf
