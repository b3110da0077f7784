#pragma once
// A tank-run traffic vehicle that drives straight ahead by itself; the tank's fire wrecks it.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class tankRunTrafficCar : public Behaviour {
public:
    float speed = 1.f;  // units per second along its own forward axis

    void update() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<tankRunTrafficCar>& r);
};

}  // namespace cf
