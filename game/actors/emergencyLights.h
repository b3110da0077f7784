#pragma once
// Emergency lights: the children are lit one at a time, in order, each for `value` seconds of
// real time, and the round starts again after the last. The waits are game time multiplied by
// the time scale, so the lights keep their beat in slow motion and while the game is paused
// at a tiny time scale.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace cf {

template <class T>
class Reflector;

class emergencyLights : public Behaviour {
public:
    float value = 1.f;

    void start() override;

    static void reflect(Reflector<emergencyLights>& r);

private:
    Routine lights();
    void lightOnly(int index);
};

}  // namespace cf
