/*
 * Checks the fire phase from level load to time-out, on the scene built by the shared fixture.
 * `openFire()` covers what is set at the start, `enterFirePhase()` the switch of screens, and
 * `ButtonOkConfirm()` the new timer, in that order.
 */
#include "game/modes/firePhase.h"

#include <glm/geometric.hpp>

#include "game/modes/fireTesting.h"

namespace cf {
namespace {

using FireSceneTest = testing::FireTest;

// Level 2 is the row with a building, so both the numbers and the placement can be checked.
TEST_F(FireSceneTest, TheLevelsEntrySetsTheBarAndRatesAndPlacesTheFireAtItsBuilding) {
    auto log = Log::capture();
    openFire(2, 0);
    EXPECT_EQ(game().currentLevel(), 2);
    EXPECT_FLOAT_EQ(canvas().fBar_startValue, 0.4f);
    EXPECT_FLOAT_EQ(canvas().fBar_reduceRate, 1.5f);
    EXPECT_FLOAT_EQ(canvas().fBar_IncRate, 3.f);
    // The logged rate is the row's `incSpeed` of 3, formatted by the controls.
    EXPECT_TRUE(log.contains("I 3"));
    for (const char* moved : {"FireParts", "FireScene"}) {
        SCOPED_TRACE(moved);
        EXPECT_LT(glm::distance(obj(moved).transform().position(), glm::vec3(30, 0, 40)), 1e-4f);
        // The bakery is turned 90 degrees about y, which takes forward from +z to +x: the rotation
        // is copied as well as the position.
        EXPECT_NEAR(obj(moved).transform().forward().x, 1.f, 1e-4f);
    }
}

TEST_F(FireSceneTest, WithoutABuildingTheFireStaysWhereTheSceneHasIt) {
    openFire(1);
    EXPECT_FLOAT_EQ(canvas().fBar_startValue, 0.5f);
    EXPECT_LT(glm::length(obj("FireScene").transform().position()), 1e-6f);
}

TEST_F(FireSceneTest, ALevelWithoutAFireEntryIsAConfigurationError) {
    auto log = Log::capture();
    openFire(3);
    EXPECT_TRUE(log.contains("E fireExtGame: no fire set up for level 3 (2 levels are set)"));
    EXPECT_FLOAT_EQ(canvas().fBar_IncRate, 5.f) << "the controls keep their own values";
}

TEST_F(FireSceneTest, TheFirePhaseSwapsTheDrivingScreenForTheFireScene) {
    openFire(1);
    // The timer runs and both sets of controls are shown first, so the checks below see a real
    // change.
    timeController::instance->startTimerLevel(30);
    frames(10);
    ui().controls_UI_active(1, true);
    ui().controls_UI_active(0, true);
    fuelHandling* ownFuel = obj("FireGame").getComponent<fuelHandling>();
    fuelHandling* levelFuel = obj("Fuel").getComponent<fuelHandling>();
    enterFirePhase();
    EXPECT_FALSE(shown("FuelBar"));
    EXPECT_FALSE(shown("CashText"));
    const RectTransform& timer = *obj("FireTimer").getComponent<RectTransform>();
    EXPECT_LT(glm::distance(obj("FireTimer").transform().position(), glm::vec3(7, 8, 0)), 1e-4f);
    EXPECT_EQ(timer.anchorMin, glm::vec2(1, 1));
    EXPECT_EQ(timer.anchoredPosition, glm::vec2(-80, -40));
    EXPECT_TRUE(shown("FireScene"));
    EXPECT_FALSE(timeController::instance->start) << "the timer stops";
    EXPECT_TRUE(ownFuel->pause) << "the gauge beside the fire game is held";
    // The level's own gauge is only the fallback; with a gauge on the fire game's object it is
    // left running.
    EXPECT_FALSE(levelFuel->pause);
    EXPECT_FALSE(shown("Driving")) << "the driving controls go";
    EXPECT_FALSE(shown("OnFoot")) << "and so do the walking ones, for a fire reached on foot";
    // Two seconds of play must not change the time left.
    const float left = timeController::time;
    gameSeconds(2.0);
    EXPECT_FLOAT_EQ(timeController::time, left);
}

TEST_F(FireSceneTest, ConfirmingTheInstructionsStartsA400SecondTimer) {
    openFire(1);
    enterFirePhase();
    canvas().ButtonOkConfirm();
    EXPECT_TRUE(timeController::instance->start);
    EXPECT_FLOAT_EQ(timeController::time, 400.f);
    gameSeconds(1.0);
    EXPECT_NEAR(timeController::time, 399.f, 0.05f);
}

TEST_F(FireSceneTest, TheFireTimerRunningOutFailsTheLevelLikeAnyOther) {
    openFire(1);
    enterFirePhase();
    canvas().ButtonOkConfirm();
    // Half a second is left instead of 400, and the loop gives up after 60 frames if the level
    // never ends.
    timeController::time = 0.5f;
    for (int i = 0; i < 60 && !gameController::GamePlayOver; ++i) frames(1);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 4) << "time out goes to the continue offer first";
}

}  // namespace
}  // namespace cf
