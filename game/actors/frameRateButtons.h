#pragma once
// Development aid behind test buttons: picks the engine's target frame rate.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class frameRateButtons : public Behaviour {
public:
    // 0 the platform default, 1 to 5: 50, 60, 70, 80, 300; other choices keep the rate. The
    // rate in force is written to the log either way.
    void function(int i);

    static void reflect(Reflector<frameRateButtons>& r);
};

}  // namespace cf
