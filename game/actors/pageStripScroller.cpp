/*
 * Keeps a page number and a running slide for a strip of screens. A press that stays within the
 * page limits changes the number and records a start and an end for the slide, and update then
 * moves the strip between them frame by frame.
 */
#include "game/actors/pageStripScroller.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace cf {

void pageStripScroller::right() {
    if (currentIndex >= iterations) return;
    ++currentIndex;
    slide(offset);
}

void pageStripScroller::left() {
    if (currentIndex <= 1) return;
    --currentIndex;
    slide(-offset);
}

void pageStripScroller::slide(float step) {
    if (!toMove) return;
    fromX = toMove->anchoredPosition.x;
    toX = fromX + step;
    elapsed = 0.f;
    sliding = true;
}

void pageStripScroller::update() {
    if (!sliding) return;
    // The strip can disappear during a slide, which then ends without touching it.
    if (!toMove) {
        sliding = false;
        return;
    }
    elapsed += Time::deltaTime();
    // Clamping makes the strip land exactly on its end: 1.03 seconds elapsed gives 1, not 1.03,
    // and the slide stops.
    const float t = std::clamp(elapsed / kSlideTime, 0.f, 1.f);
    toMove->anchoredPosition.x = glm::mix(fromX, toX, t);
    if (t >= 1.f) sliding = false;
}

void pageStripScroller::reflect(Reflector<pageStripScroller>& r) {
    r.field("toMove", &pageStripScroller::toMove)
        .field("iterations", &pageStripScroller::iterations)
        .field("offset", &pageStripScroller::offset)
        .method("right", &pageStripScroller::right)
        .method("left", &pageStripScroller::left);
}

}  // namespace cf
