#pragma once

namespace cf::render {
// Names the drawing components for scene files ("MeshRenderer", "Camera", "Light") and sets
// the texture loader for material pictures.
void registerTypes();
}  // namespace cf::render
