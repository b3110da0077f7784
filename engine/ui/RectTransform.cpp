/*
 * Turns anchors, pivot, offset and size into a pixel rectangle inside a given parent. layoutIn()
 * handles one level and hands out the unit scale for the next, so a caller has to work from the
 * canvas downwards.
 */
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/ui/UiLayout.h"

namespace cf {

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UiRect RectTransform::layoutIn(const UiRect& parent, glm::vec2 unitScale, glm::vec2& childUnitScale) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 boxMin = parent.min + parentSize * anchorMin;
    const glm::vec2 boxMax = parent.min + parentSize * anchorMax;
    // On a parent 1000 wide, anchors 0.25 and 0.75 span 500 pixels; a sizeDelta of -20 at unit
    // scale 2 leaves 460.
    glm::vec2 size = (boxMax - boxMin) + sizeDelta * unitScale;
    const glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition * unitScale;
    const glm::vec3 scale = transform().localScale();
    const glm::vec2 own{scale.x, scale.y};
    size *= own;
    childUnitScale = unitScale * own;
    // The size is already scaled here, which keeps the pivot in place: pivotAt 500, size 200
    // scaled by 0.5 and pivot 0.5 give 450 to 550.
    const glm::vec2 corner = pivotAt - size * pivot;
    // A mirrored widget (negative scale) still covers its area.
    return UiRect{glm::min(corner, corner + size), glm::max(corner, corner + size)};
}

UiRect RectTransform::screenRect() const { return ui::screenRectOf(gameObject()); }

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace cf
