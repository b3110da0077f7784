#pragma once
// The on-foot player's trigger rules: a dialogue banner ("assignC"), picking up the level's
// tool ("Weapon", which passes the level 7 s later) and drowning ("water"). It also runs the
// hand and foot placement of the IK companion among its children.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Animator;
class GameObject;
class GenericIks;

class playerTriggers : public Behaviour {
public:
    static constexpr int kDialogueSeconds = 3;
    static constexpr float kToolPassDelay = 7.f;
    static constexpr float kDrownDelay = 0.12f;

    Ref<Animator> anim;
    Ref<GameObject> vacuumOBJ;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onAnimatorIK(int layer) override;

    void drowned();

    static void reflect(Reflector<playerTriggers>& r);

private:
    void pickUpTool(GameObject& touched);

    Ref<GenericIks> GIK;
};

}  // namespace cf
