/*
 * Collects SDL events between polls and hands them over as key codes, virtual buttons and pointer
 * events. handleEvent updates the key bits, the map of pointers that are down and the event queue;
 * sample copies them out and clears only the taps and the queue, so whatever is still held carries
 * on to the next poll. Events must be handled before sample to count in that frame. Positions are
 * converted as each event arrives, so a new window size has to be set before the events that
 * depend on it.
 */
#include "engine/input/SdlInputSource.h"

#include <algorithm>

#include <SDL.h>

namespace cf {
namespace {

// Relies on the letters and the digits each being an unbroken run in KeyCode, as they are in SDL's
// symbols: 'c' is 2 past 'a', so it gives KeyCode::C.
KeyCode offset(KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); }

bool held(const std::bitset<keyCodeCount>& keys, KeyCode key) { return keys.test(static_cast<std::size_t>(key)); }

}  // namespace

std::optional<KeyCode> SdlInputSource::keyFor(std::int32_t sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return offset(KeyCode::A, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return offset(KeyCode::Alpha0, sym - SDLK_0);
    switch (sym) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key is the game's Escape
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
    }
}

void SdlInputSource::setWindowSize(glm::ivec2 windowUnits, glm::ivec2 pixels) {
    // A minimised window reports nothing useful; keep the last real size.
    if (windowUnits.x <= 0 || windowUnits.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return;
    windowUnits_ = glm::vec2(windowUnits);
    pixels_ = glm::vec2(pixels);
}

glm::vec2 SdlInputSource::toPixels(float x, float y) const {
    // The division is sound because setWindowSize never stores a size of zero. With 640 x 360
    // units over 1280 x 720 pixels the scale is 2, so (100, 60) becomes (200, 720 - 120) = (200,
    // 600): SDL counts y from the top, the game from the bottom.
    const glm::vec2 scale = pixels_ / windowUnits_;
    return {x * scale.x, pixels_.y - y * scale.y};
}

glm::vec2 SdlInputSource::fingerToPixels(float x, float y) const {
    // Fingers come in 0..1 of the window, top left origin.
    return {std::clamp(x, 0.f, 1.f) * pixels_.x, (1.f - std::clamp(y, 0.f, 1.f)) * pixels_.y};
}

// Sets two bits because release clears only held_. The tapped_ bit survives until the next sample,
// which is how a quick tap still gets its one poll.
void SdlInputSource::press(KeyCode key) {
    held_.set(static_cast<std::size_t>(key));
    tapped_.set(static_cast<std::size_t>(key));
}

void SdlInputSource::release(KeyCode key) { held_.reset(static_cast<std::size_t>(key)); }

// The one place that queues pointer events, which keeps down_ in step with them: a Down adds the
// pointer, an Up removes it.
void SdlInputSource::pointer(PointerEvent::Phase phase, glm::vec2 at, int id) {
    queued_.push_back(PointerEvent{phase, at, id});
    if (phase == PointerEvent::Phase::Down) down_[id] = at;
    else down_.erase(id);
}

// Maps SDL's finger id to a small one, or returns -1 for an unknown finger when create is false.
// Counting starts at 1 because 0 is the mouse. If fingers 1 and 2 are down and 1 lifts, the next
// finger gets 1 while 2 keeps its id.
int SdlInputSource::fingerId(std::int64_t sdlFinger, bool create) {
    if (const auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Small ids, reused once a finger lifts, so a long session does not count up forever.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

bool SdlInputSource::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return true;
        const auto key = keyFor(e.key.keysym.sym);
        // A key without a KeyCode changes nothing, but the event still counts as taken.
        if (!key) return true;
        if (e.type == SDL_KEYDOWN) press(*key);
        else release(*key);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
        mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // Dragging updates the held position without queuing an event; with the left button up
        // only mouse_ moves.
        if (down_.count(0)) down_[0] = *mouse_;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        const glm::vec2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouse_ = at;
        const bool isDown = e.type == SDL_MOUSEBUTTONDOWN;
        KeyCode key = KeyCode::None;
        if (e.button.button == SDL_BUTTON_LEFT) key = KeyCode::Mouse0;
        else if (e.button.button == SDL_BUTTON_RIGHT) key = KeyCode::Mouse1;
        else if (e.button.button == SDL_BUTTON_MIDDLE) key = KeyCode::Mouse2;
        if (key != KeyCode::None) isDown ? press(key) : release(key);
        // Only the left button presses the interface, as a finger would.
        if (e.button.button == SDL_BUTTON_LEFT) {
            // An Up is queued only if its Down is still open. After releaseAll has ended the
            // pointer, the real button-up may still arrive and would otherwise give a second Up.
            const bool wasDown = down_.count(0) > 0;
            if (isDown || wasDown) pointer(isDown ? PointerEvent::Phase::Down : PointerEvent::Phase::Up, at, 0);
        }
        return true;
    }
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // a mouse dressed as a finger
        const int id = fingerId(e.tfinger.fingerId, true);
        const glm::vec2 at = fingerToPixels(e.tfinger.x, e.tfinger.y);
        mouse_ = at;
        pointer(PointerEvent::Phase::Down, at, id);
        return true;
    }
    case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        const int id = fingerId(e.tfinger.fingerId, false);
        // A finger that was never seen going down, or that releaseAll has ended, has id -1 and is
        // ignored.
        if (id > 0 && down_.count(id)) down_[id] = fingerToPixels(e.tfinger.x, e.tfinger.y);
        return true;
    }
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        const int id = fingerId(e.tfinger.fingerId, false);
        if (id <= 0) return true;
        pointer(PointerEvent::Phase::Up, fingerToPixels(e.tfinger.x, e.tfinger.y), id);
        // Frees the small id for the next finger.
        fingers_.erase(e.tfinger.fingerId);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        return false;  // the window's own business too
    default: return false;
    }
}

// Walks a copy of down_, because pointer() erases from the real map and would invalidate the
// loop's iterator. tapped_ is left alone, so a key pressed since the last poll is still reported
// once.
void SdlInputSource::releaseAll() {
    held_.reset();
    // Pointers that were down end where they are, so a held button is let go.
    for (const auto& [id, at] : std::map<int, glm::vec2>(down_)) pointer(PointerEvent::Phase::Up, at, id);
    // Later motion or lift events from these fingers now find no id and are dropped, so none of
    // them gets a second Up.
    fingers_.clear();
}

std::optional<glm::vec2> SdlInputSource::pointerPosition(int pointerId) const {
    if (const auto it = down_.find(pointerId); it != down_.end()) return it->second;
    return std::nullopt;
}

void SdlInputSource::sample(float, InputState& into) {
    // Joins the keys still down with those that went down since the last poll. Clearing tapped_
    // straight afterwards limits a finished tap to this one poll.
    const std::bitset<keyCodeCount> keys = held_ | tapped_;
    tapped_.reset();
    for (std::size_t k = 0; k < keyCodeCount; ++k)
        if (keys.test(k)) into.holdKey(static_cast<KeyCode>(k));

    // The arrows and WASD reach the axes through the key state: the input layer ramps them.
    if (held(keys, KeyCode::Space)) into.holdButton("Fire1");
    if (held(keys, KeyCode::LeftShift)) into.holdButton("Fire2");
    // Either key is enough. The buttons do not cancel as the axis does: with both directions held,
    // "left" and "right" are both reported.
    if (held(keys, KeyCode::LeftArrow) || held(keys, KeyCode::A)) into.holdButton("left");
    if (held(keys, KeyCode::RightArrow) || held(keys, KeyCode::D)) into.holdButton("right");

    into.pointerEvents.insert(into.pointerEvents.end(), queued_.begin(), queued_.end());
    queued_.clear();
    // The position is sent at every poll, moved or not; before the first pointer event nothing is
    // written.
    if (mouse_) into.mousePosition = mouse_;
}

}  // namespace cf
