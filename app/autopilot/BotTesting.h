#pragma once
// A mode's bot on its gameplay scene, in the test's own engine: no menus, and no more than a
// player's hands on the virtual controls (presses on the interface go nowhere).
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/autopilot/ModeBot.h"
#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"

namespace cf::autopilot::testing {

class ScriptHands final : public Hands {
public:
    explicit ScriptHands(ScriptInputSource& in) : in_(in) {}
    ScriptInputSource& input() override { return in_; }
    bool click(const GameObject&) override { return false; }
    bool pointerDown(const GameObject&) override { return false; }
    bool pointerUp(const GameObject&) override { return false; }

private:
    ScriptInputSource& in_;
};

class BotSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::open(data_.path());
        Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
        registerAllTypes();
        auto& inputs = engine_.addSystem(std::make_unique<InputSystem>());
        input_ = &static_cast<ScriptInputSource&>(inputs.addSource(std::make_unique<ScriptInputSource>()));
        engine_.addSystem(std::make_unique<AudioSystem>());
    }
    void TearDown() override { PlayerPrefs::close(); }

    cf::testing::TempDir data_;
    Engine engine_;
    ScriptInputSource* input_ = nullptr;
};

}  // namespace cf::autopilot::testing
