#pragma once
// Where frames are drawn: a window on the screen, or an offscreen framebuffer on Mesa's
// software renderer (EGL without any display server) for headless screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace cf {

class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;
    virtual glm::ivec2 size() const = 0;
    // Makes the context current and binds its framebuffer.
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual bool isWindow() const = 0;
    // The pixels of the frame just drawn, RGBA8, rows top to bottom.
    std::vector<std::uint8_t> readPixels() const;

    // Both throw std::runtime_error with the reason when no context can be made.
    static std::unique_ptr<GraphicsContext> createOffscreen(glm::ivec2 size);
    static std::unique_ptr<GraphicsContext> createWindow(const std::string& title, glm::ivec2 size);
};

// The window context also exposes its SDL window for the input and audio code.
SDL_Window* windowOf(GraphicsContext& context);

}  // namespace cf
