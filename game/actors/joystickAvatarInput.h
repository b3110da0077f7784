#pragma once
// Copies the on-screen joystick into the avatar beside it each physics step.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class avatarWalker;

class joystickAvatarInput : public Behaviour {
public:
    void start() override;
    void fixedUpdate() override;

    static void reflect(Reflector<joystickAvatarInput>& r);

private:
    Ref<avatarWalker> cc;
};

}  // namespace cf
