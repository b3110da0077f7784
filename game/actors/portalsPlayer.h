#pragma once
// Moves the player through a portal to just in front of its partner, then ignores portals for
// `delay` seconds so that landing in the partner's volume does not send it straight back.
// Water volumes drown the player here too.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class portalsPlayer : public Behaviour {
public:
    static constexpr float kDrownDelay = 0.12f;

    float delay = 3.f;
    float frontDist = 1.f;

    void onTriggerEnter(Collider& other) override;

    void onceFalse() { once = false; }
    void drowned();
    bool coolingDown() const { return once; }

    static void reflect(Reflector<portalsPlayer>& r);

private:
    bool once = false;
};

}  // namespace cf
