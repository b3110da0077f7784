/*
 * Builds objects for a physics scene and records the contact callbacks they receive as lines in a
 * shared journal. A test adds a ContactProbe to an object, runs steps, then compares lines or
 * counts them. Each callback of the probe passes through one formatter, so the lines share a
 * single form.
 */
#pragma once
// Small scene builders and a contact journal for the physics tests.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace cf::testing {

// Writes "<object>.<callback>:<other object>" for every contact callback it hears.
class ContactProbe : public Component {
public:
    void onTriggerEnter(Collider& other) override { note("triggerEnter", other); }
    void onTriggerStay(Collider& other) override { note("triggerStay", other); }
    void onTriggerExit(Collider& other) override { note("triggerExit", other); }
    void onCollisionEnter(const Collision& c) override {
        note("collisionEnter", *c.collider);
        // Copied because deliver() builds the Collision as a local that ends with the event.
        last = c;
    }
    Collision last;

private:
    // A probe on "ball" entering the trigger "zone" writes "ball.triggerEnter:zone".
    void note(const char* what, Collider& other) { journal().push_back(name() + "." + what + ":" + other.name()); }
};

// Adds no Rigidbody, so the box is a static obstacle or a trigger.
inline GameObject& makeBox(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.f),
                           bool trigger = false) {
    GameObject& go = GameObject::create(name);
    go.transform().setPosition(pos);
    auto* b = go.addComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return go;
}

inline GameObject& makeBall(const std::string& name, glm::vec3 pos, float radius = 0.5f, bool gravity = true) {
    GameObject& go = GameObject::create(name);
    go.transform().setPosition(pos);
    go.addComponent<SphereCollider>()->setRadius(radius);
    go.addComponent<Rigidbody>()->setUseGravity(gravity);
    return go;
}

// Counts exact matches only; a partial line adds nothing.
inline int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

}  // namespace cf::testing
