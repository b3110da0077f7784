/*
 * Plays a two-scene game from temporary files, with an engine ticked by hand, to check when the
 * controller loads the menu, that it outlives the splash scene and that a second controller is
 * removed. loadSplash() writes and loads the splash scene; gameSeconds() then advances the clock
 * toward the one-second hand-off.
 */
#include "suite/ads/hooks/adsController.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/platform/testing/TempDir.h"
#include "suite/ads/hooks/adszManager.h"
#include "suite/ads/hooks/registerAdsHooksTypes.h"

namespace cf {
namespace {

// A splash scene: the controller with its overlay canvas as a child, and a menu scene.
std::string splashScene(bool next) {
    return std::string(R"({ "name": "splash", "objects": [
        { "id": "ads", "name": "adsController",
          "components": [ { "type": "adsController", "next": )") +
           (next ? "true" : "false") + R"(, "newGameCanvas": { "ref": "canvas" } } ],
          "children": [ { "id": "canvas", "name": "NewGameCanvas" } ] } ] })";
}

class SplashHandOff : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerAdsHooksTypes();
        std::filesystem::create_directories(assets / "scenes");
        Paths::setAssetsDir(assets.path());
        write("scenes/1_menu.json", R"({ "name": "menu", "objects": [] })");
        // List order sets the build indices: the splash is 0 and the menu is 1, the value of
        // scene_number_mainMenu.
        engine.scenes().setBuildList({"scenes/0_splash.json", "scenes/1_menu.json"});
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(assets / name) << text; }
    void loadSplash(bool next) {
        write("scenes/0_splash.json", splashScene(next));
        engine.scenes().loadScene(0);
        engine.tick(1.f / 60.f);  // the load happens at the end of this frame
    }
    int activeIndex() { return engine.scenes().activeScene().buildIndex(); }
    void gameSeconds(float s) {
        // The small margin absorbs float rounding in t: for 0.9 the loop runs 18 ticks of 0.05,
        // and not a nineteenth when t lands just under 0.9.
        for (float t = 0.f; t < s - 1e-4f; t += 0.05f) engine.tick(0.05f);
    }

    // Declared before the engine so that it is destroyed after it, and the asset directory
    // outlasts the engine that loads from it.
    testing::TempDir assets;
    Engine engine;
};

TEST_F(SplashHandOff, MovesOnToTheMainMenuAfterOneSecondOfGameTime) {
    loadSplash(true);
    adsController* c = adsController::instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(activeIndex(), 0);
    EXPECT_FALSE(c->newGameCanvas->activeSelf());
    EXPECT_EQ(&c->gameObject().scene(), &engine.scenes().persistentScene());

    gameSeconds(0.9f);
    EXPECT_EQ(activeIndex(), 0);
    // 0.9 plus 0.2 makes 1.1 seconds, just past the one-second timer.
    gameSeconds(0.2f);
    EXPECT_EQ(activeIndex(), 1);
    EXPECT_EQ(adsController::instance(), c);  // it lives on past the splash scene
    EXPECT_TRUE(c->newGameCanvas);
}

TEST_F(SplashHandOff, HalfSpeedGameTimeHalvesTheHandOff) {
    loadSplash(true);
    Time::setTimeScale(0.5f);
    gameSeconds(1.9f);  // 0.95 s of game time
    EXPECT_EQ(activeIndex(), 0);
    // Another 0.2 at half speed brings game time to 1.05 s, past the timer.
    gameSeconds(0.2f);
    EXPECT_EQ(activeIndex(), 1);
}

TEST_F(SplashHandOff, WithoutNextTheSplashStays) {
    loadSplash(false);
    ASSERT_NE(adsController::instance(), nullptr);
    gameSeconds(3.f);
    EXPECT_EQ(activeIndex(), 0);
}

TEST_F(SplashHandOff, ASecondSplashRemovesItsControllerAndSchedulesNothing) {
    loadSplash(true);
    adsController* first = adsController::instance();
    gameSeconds(1.2f);
    ASSERT_EQ(activeIndex(), 1);
    // Shows the surviving overlay so that the check after the second load can tell whether the
    // duplicate's awake() hid it.
    adszManager::newGames(true);
    ASSERT_TRUE(first->newGameCanvas->activeSelf());

    loadSplash(true);
    EXPECT_EQ(activeIndex(), 0);
    EXPECT_EQ(adsController::instance(), first);
    // Two ticks pass before the count, so that the duplicate's destruction has been carried out.
    gameSeconds(0.1f);
    int controllers = 0;
    GameObject::forEachLoadedObject([&](GameObject& go) {
        if (go.getComponent<adsController>()) ++controllers;
        return true;
    });
    EXPECT_EQ(controllers, 1);
    EXPECT_TRUE(first->newGameCanvas->activeSelf());  // the first overlay keeps its state
    // That makes 2.1 seconds since the second load, well over the timer, so a hand-off scheduled
    // by the duplicate would have shown by now.
    gameSeconds(2.f);
    EXPECT_EQ(activeIndex(), 0);  // no second hand-off
}

TEST_F(SplashHandOff, GameplayScenesHideTheOverlay) {
    adszManager::commonInEveryAwake();  // nothing registered yet: nothing happens
    adszManager::newGames(true);
    loadSplash(false);
    adsController* c = adsController::instance();
    adszManager::newGames(true);
    EXPECT_TRUE(c->newGameCanvas->activeSelf());
    adszManager::commonInEveryAwake();
    EXPECT_FALSE(c->newGameCanvas->activeSelf());
    c->newGameActive(true);
    EXPECT_TRUE(c->newGameCanvas->activeSelf());
}

}  // namespace
}  // namespace cf
