/*
 * Steps loaded levels through the engine and checks the countdown, the fuel tank and the session
 * cash by their values, the panel that opens and the stored progress. A level is loaded first,
 * because the singletons read here belong to its scene. The countdown and the tank both hand a
 * lost level to panel 4, so their tests look at the panel as well as the number.
 */
#include "game/play/timeController.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

using playtest::LevelTest;

// One physics step at time scale 1 (a 0.02 s frame holds exactly one).
void step(Engine& engine) { engine.tick(0.02f); }

TEST_F(LevelTest, TheTimerCountsInPhysicsStepsAndOpensTheContinueOfferEarly) {
    startLevel(1);
    timeController& timer = *timeController::instance;
    EXPECT_FALSE(obj("TimerUI").activeSelf());
    timer.startTimerLevel(30);
    EXPECT_TRUE(obj("TimerUI").activeSelf());
    EXPECT_EQ(timeController::timeI, 30) << "the display shows the new limit before the first step";
    step(engine);
    EXPECT_EQ(timeController::timeI, 29);
    EXPECT_NEAR(timeController::time, 29.98f, 1e-4f);

    int steps = 1;
    while (timeController::time >= 1.f) {
        step(engine);
        ++steps;
    }
    // `timeI` drops the fraction, so a `time` just under 1 already shows 0 while the timer runs on
    // until it falls below 0.1.
    EXPECT_EQ(timeController::timeI, 0) << "the display reads 0 for the last second";
    EXPECT_TRUE(timer.start);
    EXPECT_FALSE(gameController::GamePlayOver);

    // The cap of 2000 ends the loop if the timer never expires. The count covers 30 down to 0.1:
    // 29.9 / 0.02 = 1495.
    while (timer.start && steps < 2000) {
        step(engine);
        ++steps;
    }
    EXPECT_EQ(steps, 1495) << "30 s less the 0.1 s of early expiry, in 0.02 s steps";
    EXPECT_FLOAT_EQ(timeController::time, 0.f);
    EXPECT_EQ(timeController::timeI, 0);
    EXPECT_FALSE(obj("TimerUI").activeSelf());
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 4);
    // Opened inside a physics step, the countdown still shows each number for a real second.
    EXPECT_EQ(text("Countdown"), "5");
    realSeconds(0.9);
    EXPECT_EQ(text("Countdown"), "5");
    realSeconds(0.2);
    EXPECT_EQ(text("Countdown"), "4");
}

TEST_F(LevelTest, AddedTimeAndPauses) {
    startLevel(1);
    timeController& timer = *timeController::instance;
    timer.startTimerLevel(5);
    timeController::time = 4.5f;
    timer.addTime(15);
    EXPECT_FLOAT_EQ(timeController::time, 19.5f);

    // A paused timer returns from `fixedUpdate` before the subtraction, so these 20 steps (0.4 s)
    // cost nothing; the one step after `resume` takes 0.02.
    timer.pause();
    for (int i = 0; i < 20; ++i) step(engine);
    EXPECT_FLOAT_EQ(timeController::time, 19.5f);
    timer.resume();
    step(engine);
    EXPECT_NEAR(timeController::time, 19.48f, 1e-4f);

    // An expired timer takes the time but does not count again.
    timer.startTimerLevel(1);
    // 60 steps are 1.2 s, past the 0.9 s this limit needs. Expiry leaves `time` at 0, so the 10
    // added below is the whole value, and `start` stays false, so nothing is taken off it.
    for (int i = 0; i < 60; ++i) step(engine);
    EXPECT_FALSE(timer.start);
    timer.addTime(10);
    for (int i = 0; i < 10; ++i) step(engine);
    EXPECT_FLOAT_EQ(timeController::time, 10.f);
}

TEST_F(LevelTest, AnExpiryAfterTheLevelEndedIsIgnored) {
    startLevel(1);
    gc().LevelPassed();
    timeController::instance->startTimerLevel(1);
    // With a frozen time scale no physics step would run and the timer could not expire, so the
    // scale is put to 1 first.
    Time::setTimeScale(1.f);
    for (int i = 0; i < 60; ++i) step(engine);
    EXPECT_FALSE(timeController::instance->start);
    EXPECT_EQ(activePanel(), 1);
    EXPECT_FALSE(gc().watchVideo);
}

// The second `awake` finds `instance` taken and destroys its own object. `time` is static and
// shared by both, so the level's 30 s must come through untouched.
TEST_F(LevelTest, ASecondTimerRemovesItselfAndLeavesTheTimeAlone) {
    loadLevel(1, R"(, { "name": "SecondTimer", "components": [ { "type": "timeController" } ] })");
    EXPECT_EQ(timeController::instance->gameObject().name(), "Timer");
    EXPECT_TRUE(GameObject::findAllByName("SecondTimer", true).empty());
    EXPECT_FLOAT_EQ(timeController::time, 30.f);
}

TEST_F(LevelTest, TheFuelGaugeDrainsPerStepUnlessHeldAndReportsEmptyOnce) {
    startLevel(1);
    fuelHandling& fuel = *fuelHandling::instance;
    const float before = fuel.currentfuel;
    step(engine);
    EXPECT_NEAR(before - fuel.currentfuel, 1.f / 10000.f, 1e-6f);
    EXPECT_FLOAT_EQ(obj("FuelBar").getComponent<Image>()->fillAmount(), fuel.currentfuel);

    fuel.pause = true;
    const float held = fuel.currentfuel;
    for (int i = 0; i < 100; ++i) step(engine);
    EXPECT_FLOAT_EQ(fuel.currentfuel, held);

    fuel.pause = false;
    // A step takes `rateToDecrease` / 10000 of a tank: 0.005 here, so 0.003 falls below zero on
    // the first step.
    fuel.rateToDecrease = 50.f;  // 200 steps to empty
    fuel.currentfuel = 0.003f;
    for (int i = 0; i < 5; ++i) step(engine);
    EXPECT_TRUE(fuel.once);
    EXPECT_LT(fuel.currentfuel, 0.f) << "no lower bound";
    EXPECT_EQ(activePanel(), 4);
    EXPECT_FLOAT_EQ(obj("FuelBar").getComponent<Image>()->fillAmount(), 0.f);

    // A refill alone leaves the report made: the tank cannot hand the level over again.
    fuel.refill();
    EXPECT_FLOAT_EQ(fuel.currentfuel, 1.f);
    EXPECT_TRUE(fuel.once);
}

TEST_F(LevelTest, AfterAContinueTheTankCanRunDryAgainIntoTheFinalFail) {
    startLevel(1);
    fuelHandling& fuel = *fuelHandling::instance;
    fuel.rateToDecrease = 5000.f;  // two steps per tank
    for (int i = 0; i < 3; ++i) step(engine);
    ASSERT_EQ(activePanel(), 4);
    gc().watchVideoTime();
    ads->reward();
    // With `once` cleared by the reward, a second empty tank can be reported; that one goes to
    // panel 2 instead of another offer.
    EXPECT_FALSE(fuel.once);
    for (int i = 0; i < 3; ++i) step(engine);
    EXPECT_TRUE(fuel.once);
    EXPECT_EQ(activePanel(), 2);
    EXPECT_EQ(playerProgress::getSession(1), 1);
}

TEST_F(LevelTest, CashCountsTheLevelAndBanksOnRequest) {
    playerProgress::setCash(40);
    startLevel(1);
    cashHandler& cash = *cashHandler::instance;
    EXPECT_EQ(text("CashText"), "0") << "shown at creation";
    cash.addCash(50);
    cash.addCash(50);
    EXPECT_EQ(text("CashText"), "100");
    cash.addAllCash();
    EXPECT_EQ(playerProgress::getCash(), 140);
    EXPECT_EQ(text("CashText"), "100");
    EXPECT_EQ(cash.thisSessionCash, 100);
    // The level's pass pays its own reward and does not bank the session cash.
    gc().LevelPassed();
    // 140 was banked above and 300 is the reward, which makes 440. Banking the session's 100 again
    // would give 540.
    EXPECT_EQ(playerProgress::getCash(), 140 + 300);
}

}  // namespace
}  // namespace cf
