#pragma once
// The contact rules of a player vehicle, keyed on the tag of what it touches: a long enough stay
// in a mission trigger volume reports the trigger to the mission scene controller, fuel cans
// refill the gauge, traps and run-over pedestrians fail the level through the level controller,
// and the tank run's road, traffic and pick-ups are handed to the tank run.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class MeshRenderer;

class playerTriggersCar : public Behaviour {
public:
    Ref<MeshRenderer> spr;   // optional: tinted by colorSprite
    float timeLimit = 2.6f;  // seconds inside a "trigger" volume before it is reported
    bool cantDamage = false;  // inside a "trigger" volume since the last stay notice
    float timex = 0.f;        // seconds accumulated inside the volume

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;
    void snapshot(json::Value& out) const override;

    void colorSprite(bool val);

    static void reflect(Reflector<playerTriggersCar>& r);
};

}  // namespace cf
