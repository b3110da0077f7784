#pragma once
// Shared by the scene effects' tests: the actors' fixture with the effect, interface, motion,
// physics and render types registered, objects made in a line, and frame pumping by frames or
// by game seconds.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/actors/actorsTesting.h"
#include "game/actors/registerEffectTypes.h"

namespace cf::testing {

class EffectsTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ui::registerTypes();
        motion::registerTypes();
        physics::registerTypes();
        render::registerTypes();
        registerEffectTypes();
    }
    void TearDown() override {
        Time::setTimeScale(1.f);
        ActorTest::TearDown();
    }

    // An object, optionally below `parent`, at a local position.
    GameObject& make(const std::string& name, GameObject* parent = nullptr, glm::vec3 at = {0, 0, 0}) {
        GameObject& go = GameObject::create(name, parent ? &parent->transform() : nullptr);
        go.transform().setLocalPosition(at);
        return go;
    }
    // Advances `s` seconds of real (unscaled) time in frames of kFrame.
    void realSeconds(double s) {
        const double until = Time::realtimeSinceStartup() + s;
        while (Time::realtimeSinceStartup() < until - 1e-9) engine.tick(kFrame);
    }
    // Angle in degrees between the object's forward axis and the way to `point`.
    static float angleTo(const Transform& t, glm::vec3 point) {
        const glm::vec3 want = glm::normalize(point - t.position());
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(t.forward()), want), -1.f, 1.f)));
    }
};

}  // namespace cf::testing
