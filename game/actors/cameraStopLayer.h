#pragma once
// Puts the layer of what only stops the view (follow::kViewStopLayer: tree crowns) out of every
// body's way: its trigger volumes touch no vehicle or walker and send them no trigger calls, while
// the follow cameras' line of sight still stops at them. One per scene that has such volumes.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class cameraStopLayer : public Behaviour {
public:
    void awake() override;

    static void reflect(Reflector<cameraStopLayer>& r);
};

}  // namespace cf
