#pragma once
// Where a widget sits inside its parent's rectangle. It lives beside the object's Transform
// (which still holds the parent, the order of children and the scale).
//
// The anchors are fractions of the parent rectangle (min = max: a point; apart: a stretch).
// `anchoredPosition` moves the pivot away from the anchors' reference point, and `sizeDelta`
// is the size beyond the anchored box (for point anchors: the size itself), both in layout
// units that the canvas scales to pixels. The Transform's local scale scales the rectangle
// about its pivot, and everything below it.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace cf {

template <class T>
class Reflector;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // Point anchors at `anchor` with the given size: the usual way code places a widget.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    // The rectangle inside `parent` (pixels), where one layout unit is `unitScale` pixels.
    // Returns the rectangle; `childUnitScale` gets the unit scale for the children.
    UiRect layoutIn(const UiRect& parent, glm::vec2 unitScale, glm::vec2& childUnitScale) const;

    // On the current screen, through every parent up to the root canvas.
    UiRect screenRect() const;

    static void reflect(Reflector<RectTransform>& r);
};

}  // namespace cf
