#pragma once
// The game in a window: the renderer's window at a phone's landscape shape, the sound card,
// and the window's events (keyboard, mouse, touch, resizing, the close button).
#include <glm/vec2.hpp>

namespace cf {

class Engine;
class SdlInputSource;

class GameWindow {
public:
    static constexpr glm::ivec2 defaultSize{1280, 720};

    // Opens the window through the renderer and the sound card through SDL_mixer (no sound
    // card is an error line, and the game plays silently). `keepAspect` holds a resized window
    // at 16:9, as the desktop stands in for a phone. Throws std::runtime_error with the reason
    // when there is no window to be had.
    GameWindow(Engine& engine, SdlInputSource& input, bool keepAspect);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hands every waiting event to its owner; the close button asks the application to quit.
    void pumpEvents();

private:
    void sizeChanged();

    Engine& engine_;
    SdlInputSource& input_;
    bool keepAspect_;
    glm::ivec2 lastSize_{0};
    bool paused_ = false;
};

}  // namespace cf
