/*
 * Drives the loading screen through a real engine with a fixed frame step, measuring how much game
 * time passes before the active build index leaves 0. The fixture puts the screen into scene 0, so
 * a successful hand-off shows as index 1. The background load is judged by its log lines as well
 * as by the scene it reaches.
 */
#include "game/frontend/nextSceneLoad.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "game/frontend/FrontendTesting.h"

namespace cf {
namespace {

class NextSceneLoadTest : public testing::FrontendTest {
protected:
    // A loading screen in the scene of build index 0.
    nextSceneLoad& addLoadingScreen(float delay) {
        engine.scenes().loadSceneFileNow("scenes/1_main_menu.json");
        EXPECT_EQ(activeIndex(), 0);
        auto* screen = GameObject::create("LoadingScreen").addComponent<nextSceneLoad>();
        screen->delay_to_load = delay;
        return *screen;
    }
    // Frames of 10 ms until the next scene is active; the game time that took.
    double secondsUntilLoaded() {
        double t = 0;
        // The cap of 1000 frames, about 10 s of game time, ends the loop when the load never
        // happens; the index check in the test then fails.
        for (int i = 0; i < 1000 && activeIndex() == 0; ++i) {
            engine.tick(0.01f);
            t += 0.01;
        }
        return t;
    }
};

TEST_F(NextSceneLoadTest, WaitsTheSizeOfTheDelayAndAHairThenLoadsTheNextScene) {
    struct Case {
        float delay;
        double seconds;
    };
    for (const Case c : {Case{2.f, 2.01}, Case{-2.f, 2.01}, Case{0.f, 0.01}, Case{0.5f, 0.51}}) {
        EXPECT_FLOAT_EQ(nextSceneLoad::splashSeconds(c.delay), static_cast<float>(c.seconds));
        addLoadingScreen(c.delay);
        // The tolerance is just over one 10 ms frame, since the switch can only be seen at a frame
        // boundary.
        EXPECT_NEAR(secondsUntilLoaded(), c.seconds, 0.0101) << c.delay;
        EXPECT_EQ(activeIndex(), 1);
    }
}

TEST_F(NextSceneLoadTest, SeedsAFreshInstallAtCreation) {
    // No frame is run, so adding the component alone must trigger the seeding in awake.
    addLoadingScreen(2.f);
    EXPECT_EQ(PlayerPrefs::getInt("initOnce"), 100);
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS0"), 10);
}

TEST_F(NextSceneLoadTest, TheHeldBackgroundLoadReportsItsProgressUntilActivation) {
    nextSceneLoad& screen = addLoadingScreen(1.f);
    // start() has not run yet and will read this value in the next frame.
    screen.delay_to_load = 1000.f;  // keep the plain hand-off out of the way
    frame();
    screen.delay_to_load = 2.f;
    screen.startCoroutine(screen.Start123());
    // The file is parsed on a worker thread: give it real time between frames.
    for (int i = 0; i < 400 && activeIndex() == 0; ++i) {
        engine.tick(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(activeIndex(), 1) << "activation is allowed after the delay";
    int reported = 0;
    bool heldAtNine = false;
    const auto lines = log.lines();
    // Comparing i + 1 with the size keeps the pair lookup in range, even for an empty log.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "I False") continue;
        ASSERT_TRUE(lines[i + 1].starts_with("I + ")) << lines[i + 1];
        ++reported;
        heldAtNine = heldAtNine || lines[i + 1] == "I + 0.9";
    }
    EXPECT_GE(reported, 1) << "a report for each frame between the allowed activation and the switch";
    EXPECT_TRUE(heldAtNine) << "a load held back after parsing stands at 0.9";
}

}  // namespace
}  // namespace cf
