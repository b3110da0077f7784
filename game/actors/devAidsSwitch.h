#pragma once
// Keeps the development aids (frame-rate readouts, frame-rate test buttons) of a scene out of
// sight unless a developer asked for them: its children are shown when `on` is set in the
// scene or when the game was started with --dev-aids, and hidden otherwise.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class devAidsSwitch : public Behaviour {
public:
    // Set once by the executable from its command line.
    static inline bool wanted = false;

    bool on = false;

    void awake() override;

    static void reflect(Reflector<devAidsSwitch>& r);
};

}  // namespace cf
