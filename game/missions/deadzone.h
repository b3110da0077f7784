#pragma once
// The far end of the tank run's road: traffic and pick-ups the tank has left behind are sent
// ahead of it again, and spent wreck pieces leave the road.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class deadzone : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<deadzone>& r);
};

}  // namespace cf
