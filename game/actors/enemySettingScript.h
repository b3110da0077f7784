#pragma once
// Puts a random mask from the mask stock on an enemy's head.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Animator;

class enemySettingScript : public Behaviour {
public:
    bool useRandomMask = true;

    void Start1();
    void placeMask();

    static void reflect(Reflector<enemySettingScript>& r);

private:
    Ref<Animator> _animator;
};

}  // namespace cf
