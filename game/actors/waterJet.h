#pragma once
// The water of one extinguisher nozzle. The fire controls switch the nozzle's object on and
// off; the jet starts from it along its aim and falls under gravity, so it keeps its own
// particles on an object of its own: when the nozzle closes, the water already in the air
// still falls and lands instead of vanishing. Where a drop lands (the ground, a wall) it
// splashes; where it lands by the flames it hisses off as steam.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class ParticleSystem;

class waterJet : public Behaviour {
public:
    Ref<GameObject> nozzle;        // on while the nozzle sprays; the jet leaves from it along its up axis
    Ref<ParticleSystem> water;     // the jet
    Ref<ParticleSystem> splash;    // thrown up where a drop lands
    Ref<ParticleSystem> steam;     // rises where a drop lands by a flame
    Ref<GameObject> fire;          // the flames: their added-light systems that still burn
    float floorHeight = 0.f;       // the ground the water falls on where no collider is
    float steamRadius = 6.f;
    int splashPerDrop = 1;
    int steamEvery = 4;            // one puff of steam per this many drops landing by the flames
    int layerMask = ~(1 << 2);     // what the water lands on (not the ignore-raycast layer)

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    // Where a drop leaving `from` with `velocity` under `gravity` first reaches `floor`, by
    // the ballistic formula.
    static glm::vec3 landingOnFloor(glm::vec3 from, glm::vec3 velocity, float gravity, float floor);

    static void reflect(Reflector<waterJet>& r);

private:
    bool nearFlames(glm::vec3 point) const;
    void aim();
    // Where the middle of the jet meets something this frame; rays are cast only for drops
    // near it, so a jet of a few hundred drops costs a few rays.
    glm::vec3 landing_{0.f};
    bool landed_ = false;
    int hissing_ = 0;  // drops landed by the flames since the last puff
    std::vector<Ref<ParticleSystem>> flames_;
};

}  // namespace cf
