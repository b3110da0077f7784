#pragma once
// Draws the interface over the 3D view: images (colour, sprite, override sprite, fill) and
// texts, back to front as the layout orders them, tinted by the buttons that own them.
#include <glm/vec2.hpp>

namespace cf {

class GpuResources;

struct UiPaintStats {
    int drawCalls = 0;
    int quads = 0;
};

UiPaintStats paintInterface(GpuResources& gpu, glm::vec2 screen);

}  // namespace cf
