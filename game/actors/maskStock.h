#pragma once
// The stock of enemy masks: its children. Any script may ask for a fresh copy of one of them,
// drawn at random.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;

class maskStock : public Behaviour {
public:
    static inline SceneSingleton<GameObject> listMasks;
    static inline SceneValue<int> count{0};

    void awake() override;

    // A new copy, without a parent, of a random mask; null (and an error line) when there is
    // no stock or it is empty.
    static GameObject* getAMask();

    static void reflect(Reflector<maskStock>& r);
};

}  // namespace cf
