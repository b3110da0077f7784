#pragma once
// Helpers shared by the engine core's tests: a component that writes every lifecycle call
// into one journal, and a frame-stepping fixture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace cf::testing {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Every callback appends "<label>.<callback>"; a label defaults to the object's name.
class Recorder : public Behaviour {
public:
    std::string label;
    const std::string& who() const { return label.empty() ? name() : label; }
    void awake() override { journal().push_back(who() + ".awake"); }
    void onEnable() override { journal().push_back(who() + ".onEnable"); }
    void start() override { journal().push_back(who() + ".start"); }
    void update() override { journal().push_back(who() + ".update"); }
    void fixedUpdate() override { journal().push_back(who() + ".fixedUpdate"); }
    void lateUpdate() override { journal().push_back(who() + ".lateUpdate"); }
    void onDisable() override { journal().push_back(who() + ".onDisable"); }
    void onDestroy() override { journal().push_back(who() + ".onDestroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // A frame short enough that no fixed step falls in it unless asked.
    void frame(float dt = 0.001f) { engine.tick(dt); }
    void frames(int n, float dt = 0.001f) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    std::vector<std::string> takeJournal() {
        std::vector<std::string> out;
        out.swap(journal());
        return out;
    }
    Engine engine;
};

}  // namespace cf::testing
