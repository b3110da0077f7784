#pragma once
// A one-off blast on a wreck piece: pushes the rigid bodies around it outward once.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class explosionPush : public Behaviour {
public:
    float explosionForce = 4.f;
    float radius = 10.f;
    float upwardsModifier = 1.f;  // lifts the push as if the blast were that much lower

    // Sets the force and pushes once; returns how many bodies were pushed.
    int EXP(float force);

    static void reflect(Reflector<explosionPush>& r);
};

}  // namespace cf
