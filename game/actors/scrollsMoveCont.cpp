/*
 * Steps a RectTransform sideways by one offset per call. right() and left() stop at iterations and
 * 1, and pass a signed offset to slide(), which stores both ends of the move. update() then
 * interpolates x between them until kSlideTime has passed.
 */
#include "game/actors/scrollsMoveCont.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace cf {

void scrollsMoveCont::right() {
    if (currentIndex >= iterations) return;
    ++currentIndex;
    slide(offset);
}

void scrollsMoveCont::left() {
    if (currentIndex <= 1) return;
    --currentIndex;
    slide(-offset);
}

void scrollsMoveCont::slide(float step) {
    if (!toMove) return;
    fromX = toMove->anchoredPosition.x;
    toX = fromX + step;
    elapsed = 0.f;
    sliding = true;
}

void scrollsMoveCont::update() {
    if (!sliding) return;
    if (!toMove) {
        sliding = false;
        return;
    }
    elapsed += Time::deltaTime();
    // A long frame can carry elapsed past kSlideTime; the clamp holds t at 1, so x lands on toX
    // and not beyond.
    const float t = std::clamp(elapsed / kSlideTime, 0.f, 1.f);
    toMove->anchoredPosition.x = glm::mix(fromX, toX, t);
    if (t >= 1.f) sliding = false;
}

void scrollsMoveCont::reflect(Reflector<scrollsMoveCont>& r) {
    r.field("toMove", &scrollsMoveCont::toMove)
        .field("iterations", &scrollsMoveCont::iterations)
        .field("offset", &scrollsMoveCont::offset)
        .method("right", &scrollsMoveCont::right)
        .method("left", &scrollsMoveCont::left);
}

}  // namespace cf
