#pragma once
// A volume that raises a scene-bound event when the player walks or drives into it.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

namespace cf {

template <class T>
class Reflector;

class anyTrigger : public Behaviour {
public:
    EventList trigFunction;

    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<anyTrigger>& r);
};

}  // namespace cf
