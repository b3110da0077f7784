#pragma once
// The size of the screen the interface is laid out on, in pixels. The window (or the
// screenshot target) sets it; headless runs keep a phone's landscape 1280 x 720, so layouts
// and hit tests read the same with and without a window.

#include <glm/vec2.hpp>

namespace cf {

class Screen {
public:
    static glm::vec2 size();
    static int width();
    static int height();
    // Sizes below one pixel are refused (error line): a minimised window must not collapse
    // every rectangle to nothing.
    static void setSize(glm::vec2 pixels);
    static void reset();
};

}  // namespace cf
