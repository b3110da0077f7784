#pragma once
// Faces `target` each physics step: at once (def), or turning smoothly towards it (t1) through
// a helper child that snaps to the target while the object follows it; t2 holds still.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class targetFacer : public Behaviour {
public:
    enum class types { def = 0, t1 = 1, t2 = 2 };

    types type = types::def;
    float speed = 0.f;
    Ref<Transform> target;

    void start() override;
    void fixedUpdate() override;

    Transform* helper() const { return xcv.get(); }

    static void reflect(Reflector<targetFacer>& r);

private:
    Ref<Transform> xcv;
};

}  // namespace cf
