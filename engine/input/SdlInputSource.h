#pragma once
// The window's keyboard, mouse and touch screen as an input source.
//
// Events arrive whenever the window pumps them; the source keeps what is held and queues the
// pointer presses, and hands both over at the frame's poll. A key pressed and released between
// two polls is still seen held by one poll, so a quick tap is never lost.
//
// Keys: the arrows and WASD drive "Horizontal" and "Vertical" (left/right also hold the
// buttons "left" and "right"), space holds "Fire1", left shift "Fire2"; every key the game can
// ask about is reported as its KeyCode, and the phone's back key reads as Escape.
// Pointers: the mouse is pointer 0, each finger gets its own id from 1; positions are pixels
// from the bottom left, like the interface's layout.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace cf {

class SdlInputSource : public InputSource {
public:
    // The window's size in SDL's window units and the drawable size in pixels (they differ on
    // high-density screens). Until told, both are 1280 x 720.
    void setWindowSize(glm::ivec2 windowUnits, glm::ivec2 pixels);

    // Takes keyboard, mouse and touch events (true when the event was one of those) and lets
    // go of everything when the window loses the focus, so no key stays stuck down.
    bool handleEvent(const SDL_Event& event);

    void sample(float unscaledDt, InputState& into) override;

    // Where a pointer that is down is now; empty for one that is up.
    std::optional<glm::vec2> pointerPosition(int pointerId) const;

    // Nothing held; queued presses are kept, releases are queued for pointers that were down.
    void releaseAll();

    // The game's key for an SDL key symbol, if it has one.
    static std::optional<KeyCode> keyFor(std::int32_t sdlKeySymbol);

private:
    glm::vec2 toPixels(float windowX, float windowY) const;
    glm::vec2 fingerToPixels(float x, float y) const;
    void press(KeyCode key);
    void release(KeyCode key);
    void pointer(PointerEvent::Phase phase, glm::vec2 at, int id);
    int fingerId(std::int64_t sdlFinger, bool create);

    glm::vec2 windowUnits_{1280.f, 720.f};
    glm::vec2 pixels_{1280.f, 720.f};
    std::bitset<keyCodeCount> held_;
    std::bitset<keyCodeCount> tapped_;  // went down since the last poll
    std::vector<PointerEvent> queued_;
    std::map<int, glm::vec2> down_;  // pointers that are down, by id
    std::map<std::int64_t, int> fingers_;
    std::optional<glm::vec2> mouse_;
};

}  // namespace cf
