#pragma once
// Swings its object back and forth about its own up axis: `speed` degrees a frame, turning
// round every `rotationChange` seconds.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class swingAboutUp : public Behaviour {
public:
    float speed = 0.1f;
    float rotationChange = 5.f;

    void start() override;
    void update() override;
    void changeR();

    static void reflect(Reflector<swingAboutUp>& r);
};

}  // namespace cf
