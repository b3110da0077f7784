#pragma once
// A development aid: writes every trigger and collision its object takes part in to the log
// ("I Car: trigger enter Gate"), so a scene's contacts can be read from a headless run.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class ContactLogger : public Behaviour {
public:
    bool logStay = false;  // stay comes every fixed step: off unless asked for

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;
    static void reflect(Reflector<ContactLogger>& r);
};

// A development aid: walks its character controller at a constant speed (units per second,
// world axes) with gravity, as a stand-in walker in test and demo scenes.
class SimpleWalker : public Behaviour {
public:
    glm::vec3 velocity{0.f, 0.f, 1.f};
    void update() override;
    static void reflect(Reflector<SimpleWalker>& r);
};

}  // namespace cf
