#pragma once
// An enemy bike's health. Hits from the player's side (physics layer 9) take a third of
// `damageRate` off, with a second of immunity after each; at zero the bike is down: it stops on
// its path, plays its fall, hides its health bar and tells the bike controller. Each bike gets
// random colours when it first rides.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Image;
class Transform;

// The parts of an enemy bike that take its colour.
struct bikeCustomize {
    Ref<Transform> playerHBody;  // the rider
    Ref<Transform> body;         // the bike
    Ref<Transform> wheel1;
    Ref<Transform> wheel2;
    static void reflect(Reflector<bikeCustomize>& r);
};

class healthScript : public Behaviour {
public:
    // Hits count only from objects on this layer (the player's bike).
    static constexpr int kHitLayer = 9;
    static constexpr float kImmunitySeconds = 1.f;

    float totalHealth = 100.f;
    float damageRate = 1.f;
    float currentHealth = 0.f;
    Ref<Image> hp_bar;  // may be empty; its grandparent is the whole bar
    bool isDead = false;
    bikeCustomize bc;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;

    void setBikeCustoms();
    void meshBodyToColor(Transform* part, int material, Color color);

    bool immune() const { return cantDamage; }

    static void reflect(Reflector<healthScript>& r);

private:
    void hit();
    void down();

    bool cantDamage = false;
    float timex = 0.f;
};

}  // namespace cf
