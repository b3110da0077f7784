#pragma once
// The player's tank in the tank run: it only ever moves sideways (the world comes to it), takes
// damage with a one-second grace after each hit, and launches missiles.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;

class tankRunTank : public Behaviour {
public:
    float offset = 1.f;   // sideways steering speed, units per second
    float health = 10.f;  // its value when the run starts is full health
    float rate = 1.f;     // damage multiplier
    Ref<Image> bar;       // health bar fill; may be absent
    bool isDead = false;
    Ref<Transform> spawnPoint;  // where missiles start
    Ref<GameObject> missile;    // template; needs a rigid body

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void u_hurt_me(float damage);
    void recoverHealth();
    void reAlive();
    void unhurt() { canHurt = false; }
    void fireMissle();

    float fullHealth() const { return totalHealth; }
    bool immune() const { return canHurt; }

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<tankRunTank>& r);

private:
    void showHealth();

    float totalHealth = 10.f;
    // Despite the name, set means immune: the second after a hit.
    bool canHurt = false;
};

}  // namespace cf
