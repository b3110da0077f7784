#pragma once
// Lists run when a pointer goes down on the object's rectangle and when it comes up again
// (hold-to-spray buttons). The release goes to the object that took the press, wherever the
// pointer is by then, so a finger sliding off a held button still ends the hold.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

namespace cf {

template <class T>
class Reflector;

class PointerEvents : public Behaviour {
public:
    EventList onPointerDown;
    EventList onPointerUp;

    // Why the object takes no pointer events now ("is inactive", ...); empty when it does.
    std::string refusal() const;
    // Run the list unless refused; return the refusal.
    std::string pointerDown();
    std::string pointerUp();

    static void reflect(Reflector<PointerEvents>& r);
};

}  // namespace cf
