#pragma once
// One tween of its object when first active or, for a component that waits disabled, when
// first enabled: a move, rotate or scale to `rot` (a downed bike enemy falls or spins).
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"

namespace cf {

template <class T>
class Reflector;

class tweenGeneric : public Behaviour {
public:
    enum class modes { move = 0, rotate = 1, scale = 2 };

    modes mode = modes::move;
    glm::vec3 pos{0.f};  // kept for the scene files that set it; every kind tweens to `rot`
    glm::vec3 rot{0.f};
    float time = 1.f;
    float delay = 0.f;
    EaseType easeT = EaseType::linear;
    LoopType loopT = LoopType::none;
    bool isLocal = false;

    void start() override;

    static void reflect(Reflector<tweenGeneric>& r);
};

}  // namespace cf
