#pragma once
// The flames of a burning building follow its fire bar: every particle system below this
// object burns as the scene made it while the bar stands at `reference`, bigger and busier as
// the fire grows (up to twice), smaller and sparser as the water beats it down (to `smallest`
// of its size just before the end), and stops when the bar is empty; it starts again if the
// fire comes back. The windows of the burning building glow with the fire (`windowGlow` at
// the reference fill, fading to dark when it is out).
#include <memory>
#include <vector>

#include "engine/core/Color.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;
class Material;
class ParticleSystem;

class flamesFollowBar : public Behaviour {
public:
    Ref<Image> bar;
    float reference = 0.5f;  // the bar's fill at which the flames are as the scene made them
    float smallest = 0.3f;
    Ref<GameObject> building;  // the house on fire (set by the level); its fronts glow
    Color windowGlow = Color(1.f, 0.45f, 0.1f);

    void start() override;
    void update() override;

    static void reflect(Reflector<flamesFollowBar>& r);

private:
    struct Flame {
        Ref<ParticleSystem> system;
        float size = 0.f, rate = 0.f;
    };
    std::vector<Flame> flames_;
    // The building's front materials, copied so only this house glows.
    Ref<GameObject> glowing_;
    std::vector<std::shared_ptr<Material>> fronts_;
    void takeFronts();
    void glow(float fire);
};

}  // namespace cf
