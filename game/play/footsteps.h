#pragma once
// Footsteps of a walker: one step sound per `stride` metres it covers on the ground, so the
// steps come faster as it walks faster; louder from `quietVolume` at a stroll to full at
// `runSpeed` (m/s). Standing, turning on the spot or a jump of more than `teleport` metres in
// one frame (a respawn, a cut) makes no step.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class Transform;

class footsteps : public Behaviour {
public:
    Ref<Transform> walker;  // empty: this object
    Ref<AudioSource> source;
    float stride = 0.75f;
    float runSpeed = 6.f;
    float quietVolume = 0.45f;
    float teleport = 3.f;

    void onEnable() override;
    void update() override;

    int stepsTaken() const { return steps_; }

    static void reflect(Reflector<footsteps>& r);

private:
    const Transform& body() const;
    glm::vec3 last_{0.f};
    float travelled_ = 0.f;
    int steps_ = 0;
};

}  // namespace cf
