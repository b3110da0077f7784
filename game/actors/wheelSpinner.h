#pragma once
// Spins a vehicle's wheels: each frame every tire's local x angle advances by `speed` degrees,
// a turn about its own x axis.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class wheelSpinner : public Behaviour {
public:
    std::vector<Ref<Transform>> tires;
    float speed = 0.f;
    bool x_axis = false;  // kept for the scene files that set it; the spin is always about x

    void update() override;

    static void reflect(Reflector<wheelSpinner>& r);
};

}  // namespace cf
