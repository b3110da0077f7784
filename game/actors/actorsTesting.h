#pragma once
// Shared by the actors' tests: an engine with a private store, a ground plane, joystick and
// key input applied straight to the input layer, and frame pumping in game seconds.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "game/actors/registerActorTypes.h"

namespace cf::testing {

class ActorTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::open(data_.path());
        Input::reset();
        registerCoreTypes();
        registerActorTypes();
    }
    void TearDown() override { PlayerPrefs::close(); }

    GameObject& ground() {
        GameObject& g = GameObject::create("Ground");
        g.addComponent<MeshCollider>()->setPrimitive(PrimitiveType::Plane);
        g.transform().setLocalScale({20, 1, 20});
        return g;
    }
    GameObject& wall(const std::string& name, glm::vec3 at, glm::vec3 size, int layer) {
        GameObject& w = GameObject::create(name);
        w.transform().setPosition(at);
        w.addComponent<BoxCollider>()->setSize(size);
        w.setLayer(layer);
        return w;
    }
    // The joystick as the on-screen input package reports it; held until changed.
    void joystick(float horizontal, float vertical, std::vector<KeyCode> keys = {}) {
        InputState s;
        s.offerAxis("Horizontal", horizontal);
        s.offerAxis("Vertical", vertical);
        for (KeyCode k : keys) s.holdKey(k);
        Input::applyFrame(s, kFrame);
    }
    // One frame with `key` pressed, then released.
    void tapKey(KeyCode key) {
        InputState s;
        s.holdKey(key);
        Input::applyFrame(s, kFrame);
        engine.tick(kFrame);
        Input::applyFrame(InputState{}, kFrame);
    }
    void gameSeconds(double s) {
        const double until = Time::timeAsDouble() + s;
        while (Time::timeAsDouble() < until - 1e-9) engine.tick(kFrame);
    }
    void ticks(int n) { frames(n, kFrame); }

    TempDir data_;
};

}  // namespace cf::testing
