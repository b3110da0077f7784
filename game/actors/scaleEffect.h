#pragma once
// A continuous pulse: the object grows by one eleventh of its starting scale and shrinks back,
// `time` seconds each way. Screen events pause it, resume it, or stop it back at its own size.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class scaleEffect : public Behaviour {
public:
    float time = 0.37f;
    float scl = 1.1f;  // kept for the scene files that set it; the pulse size is fixed
    glm::vec3 origScale{1.f};
    bool play = false;

    void start() override;
    void pause();
    void resume();
    void pauseStop();

    bool paused() const { return pauseB; }
    glm::vec3 pulseScale() const { return sclV; }

    static void reflect(Reflector<scaleEffect>& r);

private:
    glm::vec3 sclV{1.f};
    bool pauseB = false;
};

}  // namespace cf
