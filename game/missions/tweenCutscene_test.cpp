/*
 * Tests the cutscene from scene text through to its final event. The holder is loaded inactive, so
 * a test can change steps or add listeners first and then start the sequence by activating it.
 * Timing is measured on the game clock while the engine is ticked by hand.
 */
#include "game/missions/tweenCutscene.h"

#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/motion/Tween.h"
#include "game/missions/stagingTesting.h"

namespace cf {
namespace {

// Two steps, (time 2, delay 1) then (time 4, delay 0.5), on an inactive holder; its listener
// answers on the panel controller.
const char* const kIntro = R"(,
  { "id": "rig0", "name": "Rig0", "active": false }, { "id": "rig1", "name": "Rig1" },
  { "id": "snow", "name": "Snow", "active": false },
  { "id": "mover", "name": "Mover" }, { "id": "spinner", "name": "Spinner" },
  { "id": "intro", "name": "Intro", "active": false, "components": [ { "type": "cutscene_1",
      "cams": [ { "ref": "rig0" }, { "ref": "rig1" } ], "exa_snow": { "ref": "snow" },
      "transes": [
        { "go": { "ref": "mover" }, "eType": "linear", "lType": "none", "mode": "move", "rot": [0, 0, 10], "time": 2, "delay": 1 },
        { "go": { "ref": "spinner" }, "eType": 21, "lType": 0, "mode": 1, "rot": [0, 90, 0], "time": 4, "delay": 0.5, "isLocal": true } ],
      "afterCutscene": [ { "target": "ui", "component": "gameUIController", "method": "setRewardText", "arg": "intro over" } ] } ] })";

class Cutscene1Test : public testing::StagingTest {
protected:
    void SetUp() override {
        StagingTest::SetUp();
        loadLevel(1, kIntro);
        ui().OK_gameplayStart();
        frames(1);
        intro = obj("Intro").getComponent<tweenCutscene>();
        ASSERT_NE(intro, nullptr);
    }
    tweenCutscene* intro = nullptr;
};

// The first step gives its kind, curve and loop as names and the second as numbers, so both forms
// are covered.
TEST_F(Cutscene1Test, StepsFromTheSceneFile) {
    ASSERT_EQ(intro->transes.size(), 2u);
    const tweenCutscene::transition& second = intro->transes[1];
    EXPECT_EQ(intro->transes[0].mode, tweenCutscene::select::move);
    EXPECT_EQ(intro->transes[0].eType, EaseType::linear);
    EXPECT_EQ(second.mode, tweenCutscene::select::rotate);
    EXPECT_EQ(second.eType, EaseType::linear) << "curves may be given by number";
    EXPECT_EQ(second.lType, LoopType::none);
    EXPECT_TRUE(second.isLocal);
    EXPECT_FLOAT_EQ(second.time + second.delay, 4.5f);
}

TEST_F(Cutscene1Test, StepsRunOneAfterTheOtherAndTheEventComesThreeSecondsAfterTheLast) {
    auto log = Log::capture();
    int afterCalls = 0;
    intro->afterCutscene.addListener([&afterCalls] { ++afterCalls; });
    const double t0 = Time::timeAsDouble();
    // Activation lets start() run, so the clock is read just before it.
    obj("Intro").setActive(true);
    std::optional<double> moverAt, spinnerAt, snowAt, endAt;
    // The event is due at about 7.5 s, 4.5 for the second step plus 3. Running on to 9 s would
    // also reveal a second call.
    while (Time::timeAsDouble() - t0 < 9.0) {
        engine.tick(1.f / 60.f);
        const double t = Time::timeAsDouble() - t0;
        // Only the first sighting is stored, so each time is that of the frame in which the change
        // became visible.
        if (!moverAt && Tween::count(obj("Mover")) > 0) moverAt = t;
        if (!spinnerAt && Tween::count(obj("Spinner")) > 0) spinnerAt = t;
        if (!snowAt && obj("Snow").activeSelf()) snowAt = t;
        if (!endAt && afterCalls > 0) endAt = t;
    }
    ASSERT_TRUE(moverAt && spinnerAt && snowAt && endAt);
    // The tween counts as present from its start, even though its delay of 1 s is still running.
    EXPECT_LT(*moverAt, 0.05);
    // The tolerance of 0.04 s is a little over two frames of 1/60 s, since waits end on frame
    // boundaries.
    EXPECT_NEAR(*spinnerAt - *moverAt, 4.5, 0.04) << "the pause is the next step's time plus delay";
    EXPECT_NEAR(*snowAt, *spinnerAt, 1e-9) << "the snow comes with the second step";
    EXPECT_NEAR(*endAt - *spinnerAt, 3.0, 0.04);
    EXPECT_EQ(afterCalls, 1) << "raised once";
    EXPECT_TRUE(log.contains("I end"));
    EXPECT_TRUE(obj("Rig0").activeSelf());
    EXPECT_FALSE(obj("Rig1").activeSelf()) << "rig 0 is the only one on";
    EXPECT_NEAR(obj("Mover").transform().position().z, 10.f, 1e-3f) << "the move reached its target";
    // This turn starts at about 4.5 s, waits 0.5 s and lasts 4 s, so it finishes right around the
    // 9 s limit. The forward x is the sine of the angle, which is within 0.001 of 1 from about
    // 87.5 degrees on.
    EXPECT_NEAR(obj("Spinner").transform().forward().x, 1.f, 1e-3f) << "the rotation reached 90 degrees";
    EXPECT_EQ(intro->nextStep(), 2);
}

TEST_F(Cutscene1Test, AnUnknownKindAnimatesNothingButTheSequenceGoesOn) {
    // No select value equals 7, so startStep takes its default branch.
    intro->transes[0].mode = static_cast<tweenCutscene::select>(7);
    int afterCalls = 0;
    intro->afterCutscene.addListener([&afterCalls] { ++afterCalls; });
    obj("Intro").setActive(true);
    // A started tween would already be counted by now, as it is during its delay.
    gameSeconds(0.5);
    EXPECT_EQ(Tween::count(obj("Mover")), 0u);
    // This brings the total to 8.5 s, past the event at about 7.5 s: the dead step still takes its
    // place in the timing.
    gameSeconds(8.0);
    EXPECT_EQ(afterCalls, 1);
}

TEST_F(Cutscene1Test, ASequenceWithoutStepsIsAnErrorNotACrash) {
    auto log = Log::capture();
    intro->transes.clear();
    obj("Intro").setActive(true);
    // Four seconds is longer than the closing wait of 3 s, so an error logged later by a running
    // sequence would be counted too.
    gameSeconds(4.0);
    EXPECT_EQ(log.errorCount(), 1);
}

}  // namespace
}  // namespace cf
