#pragma once
// The tank run's wrecks: type A pieces come from a pool used in turn and are blown apart; bus
// and oil-tanker wrecks are fresh copies of their templates and stay where they were made.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;

class tankRunWrecks : public Behaviour {
public:
    static inline SceneSingleton<tankRunWrecks> instance;

    Ref<GameObject> typeA;  // its children are the pool, each with a rigid body
    int indexTA = 0;        // the next pool piece
    float eForce = 0.f;     // blast force given to a type-A piece
    Ref<GameObject> bus;
    Ref<GameObject> oilTanker;

    void awake() override;

    void destructVehicleA(glm::vec3 tp);
    void destructVehicleB(glm::vec3 tp);
    void destructVehicleC(glm::vec3 tp);

    static void reflect(Reflector<tankRunWrecks>& r);

private:
    void copyAt(const Ref<GameObject>& templ, glm::vec3 tp, const char* what) const;
};

}  // namespace cf
