#pragma once
// The flames of a burning building follow its fire bar: every particle system below this
// object burns as the scene made it while the bar stands at `reference`, bigger and busier as
// the fire grows (up to twice), smaller and sparser as the water beats it down (to `smallest`
// of its size just before the end), and stops when the bar is empty; it starts again if the
// fire comes back.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Image;
class ParticleSystem;

class flamesFollowBar : public Behaviour {
public:
    Ref<Image> bar;
    float reference = 0.5f;  // the bar's fill at which the flames are as the scene made them
    float smallest = 0.3f;

    void start() override;
    void update() override;

    static void reflect(Reflector<flamesFollowBar>& r);

private:
    struct Flame {
        Ref<ParticleSystem> system;
        float size = 0.f, rate = 0.f;
    };
    std::vector<Flame> flames_;
};

}  // namespace cf
