#pragma once
// Shared by the staging components' tests: the level spine's small gameplay scene with the
// scene types of physics, navigation and motion known, walkable ground, and frame pumping.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "game/missions/registerStagingTypes.h"
#include "game/play/playTesting.h"

namespace cf::testing {

class StagingTest : public playtest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        physics::registerTypes();
        nav::registerTypes();
        motion::registerTypes();
        missions::registerStagingTypes();
    }

    // A flat 40 x 40 walkable square with its top at y = 0 (y = `height` for a floor).
    static GameObject& ground(float height = 0.f, const std::string& name = "Ground") {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition({0.f, height - 0.5f, 0.f});
        g.addComponent<BoxCollider>()->setSize({40.f, 1.f, 40.f});
        g.addComponent<NavWalkable>();
        return g;
    }
    static GameObject& point(const std::string& name, glm::vec3 at, Transform* parent = nullptr) {
        GameObject& go = GameObject::create(name, parent);
        go.transform().setPosition(at);
        return go;
    }
};

}  // namespace cf::testing
