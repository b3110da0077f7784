#pragma once
// Arrow buttons page through a strip of screens: each press slides the strip by `offset`
// along x over one second, within pages 1 to `iterations`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class RectTransform;

class pageStripScroller : public Behaviour {
public:
    static constexpr float kSlideTime = 1.f;

    Ref<RectTransform> toMove;
    int iterations = 2;
    float offset = 0.f;

    void right();
    void left();
    void update() override;

    int page() const { return currentIndex; }

    static void reflect(Reflector<pageStripScroller>& r);

private:
    // Widgets are placed by their anchored position, so that is what slides (linearly, like
    // a local move tween); a new press starts from wherever the strip stands.
    void slide(float step);

    int currentIndex = 1;
    bool sliding = false;
    float fromX = 0.f;
    float toX = 0.f;
    float elapsed = 0.f;
};

}  // namespace cf
