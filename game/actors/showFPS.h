#pragma once
// Development aid: a smoothed frames-per-second readout in a text.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Text;

class showFPS : public Behaviour {
public:
    static constexpr float kLargestShown = 1e9f;

    Ref<Text> fpsText;
    float deltaTime = 0.f;

    void update() override;

    static void reflect(Reflector<showFPS>& r);
};

}  // namespace cf
