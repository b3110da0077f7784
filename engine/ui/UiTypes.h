#pragma once
// Registers the interface widgets for scene files ("Canvas", "RectTransform", "Text", "Image",
// "Button", "PointerEvents"), their enum names, and the sprite loader (pictures under assets/).
// Idempotent; call once per program with the other registrations.

namespace cf::ui {

void registerTypes();

}  // namespace cf::ui
