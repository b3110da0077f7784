// The development aids in every mode's shipped gameplay scene: out of sight in a normal run,
// and with --dev-aids (devAidsSwitch::wanted) the frame-rate readouts run and the frame-rate
// test buttons set the rate.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/actors/devAidsSwitch.h"
#include "game/actors/frameRateLabel.h"
#include "game/actors/showFPS.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

// Loads each mode's gameplay scene into a fresh engine and looks for the development aids by path
// and by component type, once with the switch left alone and once with it set. The switch, time
// scale, preferences and frame rate are reached through static calls rather than the engine, so
// TearDown puts back the first two and closes the preferences. A test that wants the aids sets the
// switch before loading.
class DevAidsScenes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        PlayerPrefs::open(data_.path());
        Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
        registerAllTypes();
        engine.addSystem(std::make_unique<AudioSystem>());
        playerProgress::setCurrentLevel(1, 1);
        playerProgress::setOpenLevels(1);
    }
    void TearDown() override {
        // Left on, this would carry over into the next test in the same process, and the hidden
        // case would then find the aids.
        devAidsSwitch::wanted = false;
        Time::setTimeScale(1.f);
        PlayerPrefs::close();
    }

    // For "fire" this loads scenes/3_gameplay_fire.json. The three ticks let the scene run briefly
    // before anything is checked.
    void load() {
        engine.scenes().loadSceneFileNow(std::string("scenes/3_gameplay_") + GetParam() + ".json");
        frames(3);
    }
    // The step is fixed, so 60 frames are one second of unscaled time however fast the machine is.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.f / 60.f);
    }

    Engine engine;
    testing::TempDir data_;
};

TEST_P(DevAidsScenes, AreHiddenInANormalRun) {
    load();
    ASSERT_NE(GameObject::find("DevAids"), nullptr) << "every gameplay scene carries the aids";
    EXPECT_EQ(GameObject::find("DevAids/Aids"), nullptr);
    EXPECT_EQ(GameObject::findObjectOfType<frameRateLabel>(), nullptr);
    EXPECT_EQ(GameObject::findObjectOfType<showFPS>(), nullptr);
    // Passing true takes in inactive objects too, which tells aids that are switched off from aids
    // missing from the scene.
    EXPECT_NE(GameObject::findObjectOfType<frameRateLabel>(true), nullptr) << "only switched off";
}

TEST_P(DevAidsScenes, WithTheSwitchTheReadoutsRunAndTheButtonsSetTheFrameRate) {
    devAidsSwitch::wanted = true;
    load();
    auto* label = GameObject::findObjectOfType<frameRateLabel>();
    auto* smoothed = GameObject::findObjectOfType<showFPS>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(smoothed, nullptr);
    ASSERT_NE(smoothed->fpsText.get(), nullptr);

    // The level opens on its objective, nearly stopped: the label says so.
    frames(60);
    EXPECT_NE(Time::timeScale(), 1.f);
    EXPECT_EQ(label->shown(), "Pause");
    // Playing, it shows the rate within a refresh.
    Time::setTimeScale(1.f);
    // Sixty ticks of 1/60 s give the label a full second to refresh, and its 60 comes from the
    // step length, not from real speed.
    frames(60);
    EXPECT_EQ(label->shown(), "FPS :60");
    EXPECT_FALSE(smoothed->fpsText->text.empty());

    GameObject* seventy = GameObject::find("DevAids/Aids/DevAidsCanvas/FrameRateButtons/Rate_70");
    ASSERT_NE(seventy, nullptr);
    // Invoking the event directly needs no pointer position or hit test.
    seventy->getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(Application::targetFrameRate(), 70);
    GameObject::find("DevAids/Aids/DevAidsCanvas/FrameRateButtons/Rate_default")->getComponent<Button>()->onClick.invoke();
    // The rate was 70 just before, so -1 here proves that this button changed it.
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

// Each value completes a scene's file name and also names its test, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryMode, DevAidsScenes, ::testing::Values("fire", "tank", "bikes", "checkpoint", "switch"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace cf
