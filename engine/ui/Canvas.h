#pragma once
// The root of an interface: everything below it is laid out on the screen and drawn over the
// 3D view. Canvases with a higher sorting order are drawn later (on top) and take pointer
// presses first.
//
// With scaleWithScreenSize the layout is made for `referenceResolution` and scaled to the
// screen; `matchWidthOrHeight` 0 follows the width, 1 the height, values between blend the
// two (in log space, so a screen twice as wide and half as high keeps scale 1 at 0.5).

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;
    glm::vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per layout unit on a screen of `screen` pixels.
    float scaleFactor(glm::vec2 screen) const;
    // A canvas with no canvas above it; only these lay out their own screen.
    bool isRootCanvas() const;

    static void reflect(Reflector<Canvas>& r);
};

}  // namespace cf
