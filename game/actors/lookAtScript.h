#pragma once
// Keeps its object facing `target` (the checkpoint run's arrow points at the next checkpoint).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class lookAtScript : public Behaviour {
public:
    Ref<Transform> target;

    void update() override;

    static void reflect(Reflector<lookAtScript>& r);
};

}  // namespace cf
