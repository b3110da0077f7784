#pragma once
// The air of an outdoor scene: a sky that fades from the horizon up to the zenith behind every
// camera that clears to a colour, and distance fog that fades far surfaces into that same sky,
// so the city ends in haze instead of at a hard edge. One per scene; the first enabled one
// counts.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;

class Atmosphere : public Behaviour {
public:
    Color zenithColor{0.32f, 0.52f, 0.82f, 1.f};
    Color horizonColor{0.78f, 0.85f, 0.92f, 1.f};
    float fogStart = 60.f;  // metres from the eye where the haze begins
    float fogEnd = 420.f;   // where nothing but sky is left

    // The sky's colour in a direction of the given height over the horizon (-1 down .. 1 up);
    // the shaders work out the same.
    Color skyColor(float directionY) const;

    void onEnable() override;
    void onDisable() override;
    ~Atmosphere() override;

    static Atmosphere* current();
    static void reflect(Reflector<Atmosphere>& r);

private:
    void leave();
    bool listed_ = false;
};

}  // namespace cf
