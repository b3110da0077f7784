/*
 * Plays the fire phase on a test scene and checks the controls from outside: bar, button looks,
 * hints, sounds and saved keys. The FireControlsTest helpers open a level, hold a spray button and
 * empty a tank; the derived fixtures add table cases or a scripted keyboard. A press takes effect
 * only when a frame runs, so the tests step frames or seconds between an action and its check.
 * Where the fire's movement matters, constRate is set to a small known value so that the expected
 * fill can be worked out.
 */
#include "game/modes/extinguisherControls.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "game/modes/fireTesting.h"
#include "game/modes/tankGauge.h"

namespace cf {
namespace {

class FireControlsTest : public testing::FireTest {
protected:
    // The item has to be chosen here, because start reads it once to set the tank time and the
    // rate.
    void play(int item = 0) {
        openFire(1, item);
        enterFirePhase();
    }
    // Leaves the button pressed, so a caller that wants the spray to end has to call sprayFuncUp
    // itself.
    void holdSpray(int i, double seconds) {
        canvas().sprayFuncDown(i);
        gameSeconds(seconds);
    }
    // Empties nozzle i by spraying its whole time.
    void empty(int i) {
        // The extra 0.1 s carries the summed frame times safely past the limit.
        holdSpray(i, canvas().limit_gallon + 0.1);
        canvas().sprayFuncUp(i);
        // One more frame lets checkPress switch the spray off, so callers start with a nozzle that
        // is both empty and quiet.
        frames(1);
        ASSERT_TRUE(canvas().empty(i));
    }
    // Answers 1 while the error sound is playing and 0 otherwise; it does not count how often it
    // was played.
    int errorSounds() { return obj("S0").getComponent<AudioSource>()->isPlaying() ? 1 : 0; }
};

TEST_F(FireControlsTest, SetUpStartsTheBarHidesThePercentagesAndGreysTheRefills) {
    // Capturing has to begin before play, since the rate is logged while the controls start.
    auto log = Log::capture();
    play(0);
    EXPECT_FLOAT_EQ(fire(), 0.5f);
    for (const char* p : {"Percent0", "Percent1"}) EXPECT_FALSE(shown(p)) << p;
    for (const char* r : {"Refill0", "Refill1"}) EXPECT_TRUE(greyedOut(r)) << r;
    for (const char* s : {"Spray0", "Spray1"}) EXPECT_FALSE(greyedOut(s)) << s;
    for (const char* h : {"SprayHint0", "SprayHint1"}) EXPECT_TRUE(shown(h)) << "first game: " << h;
    EXPECT_TRUE(log.contains("I 2")) << "the rate with extinguisher 0's bonus of 0";
}

struct ExtinguisherCase {
    int item;
    float sprayTime;
    float rate;  // the level's 2 plus the bonus
};

class ExtinguisherTest : public FireControlsTest, public ::testing::WithParamInterface<ExtinguisherCase> {};

TEST_P(ExtinguisherTest, TheSelectedExtinguisherSetsSprayTimeAndRate) {
    const ExtinguisherCase c = GetParam();
    play(c.item);
    EXPECT_FLOAT_EQ(canvas().limit_gallon, c.sprayTime);
    EXPECT_FLOAT_EQ(canvas().fBar_IncRate, c.rate);
    holdSpray(0, c.sprayTime - 0.1);
    EXPECT_FALSE(canvas().empty(0));
    EXPECT_TRUE(canvas().spraying(0));
    // 0.1 s short plus 0.15 s is 0.05 s past the limit, so the tank runs out inside this step.
    gameSeconds(0.15);
    EXPECT_TRUE(canvas().empty(0));
    frames(1);
    EXPECT_FALSE(canvas().spraying(0)) << "the spray stops the frame after";
    EXPECT_FALSE(shown("SprayFx0"));
}

// Item 7 is outside the table and takes the fallback: the scene's 5 s plus 4 gives 9 s, with no
// bonus on the rate.
INSTANTIATE_TEST_SUITE_P(Table, ExtinguisherTest,
                         ::testing::Values(ExtinguisherCase{0, 10.f, 2.f}, ExtinguisherCase{1, 13.f, 2.4f},
                                           ExtinguisherCase{2, 15.f, 2.8f}, ExtinguisherCase{3, 16.5f, 3.2f},
                                           ExtinguisherCase{7, 9.f, 2.f}),
                         [](const auto& info) { return "item" + std::to_string(info.param.item); });

TEST_F(FireControlsTest, SprayingShowsTheEffectAndSoundAndEmptyingSwapsTheLooks) {
    play(0);
    AudioSource& sound = *obj("SpraySound").getComponent<AudioSource>();
    holdSpray(0, 0.1);
    EXPECT_TRUE(shown("SprayFx0"));
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(canvas().sprayingInProgress());
    // Together with the first 0.1 s this makes 10.1 s, just over extinguisher 0's 10 s. The button
    // is never released, so it is the empty tank alone that stops the spray.
    gameSeconds(10.0);
    ASSERT_TRUE(canvas().empty(0));
    EXPECT_TRUE(greyedOut("Spray0"));
    EXPECT_FALSE(greyedOut("Refill0"));
    EXPECT_TRUE(shown("Percent0"));
    EXPECT_EQ(text("Percent0"), "0%");
    EXPECT_TRUE(shown("RefillHint0")) << "first empty extinguisher: the refill hint";
    frames(1);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_FALSE(canvas().sprayingInProgress());
}

TEST_F(FireControlsTest, PressingSprayOnAnEmptyExtinguisherIsRefused) {
    play(0);
    empty(0);
    // The counter is static and may already hold earlier vibrations, so only the difference is
    // checked.
    const int vibrations = Handheld::vibrationCount();
    canvas().sprayFuncDown(0);
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 1);
    EXPECT_EQ(errorSounds(), 1);
    // Further frames show that the refused press was not remembered and does not start a spray
    // later.
    frames(3);
    EXPECT_FALSE(canvas().spraying(0));
    EXPECT_FALSE(shown("SprayFx0"));
}

TEST_F(FireControlsTest, RefillingCountsUpInStepsOfTwoAndTheTapAfterAHundredRestores) {
    play(0);
    empty(0);
    // Fifty taps, each checked on the label, reach 100 %; the separate tap after the loop is the
    // 51st, which restores the tank.
    for (int pct = 2; pct <= 100; pct += 2) {
        canvas().refillFunc(0);
        ASSERT_EQ(text("Percent0"), std::to_string(pct) + "%");
    }
    EXPECT_TRUE(canvas().empty(0)) << "100 % is not yet usable";
    canvas().refillFunc(0);
    EXPECT_FALSE(canvas().empty(0));
    EXPECT_FALSE(shown("Percent0"));
    EXPECT_EQ(canvas().refillPercent(0), 0);
    EXPECT_FLOAT_EQ(canvas().sprayedSeconds(0), 0.f);
    EXPECT_FALSE(greyedOut("Spray0"));
    EXPECT_TRUE(greyedOut("Refill0"));
    holdSpray(0, 0.2);
    EXPECT_TRUE(canvas().spraying(0)) << "usable again";
}

TEST_F(FireControlsTest, RefillingAnExtinguisherThatIsNotEmptyOnlyVibrates) {
    play(0);
    const int vibrations = Handheld::vibrationCount();
    // Nozzle 1 has not been sprayed, so the tap must leave the percentage, the label and the saved
    // hint key untouched.
    canvas().refillFunc(1);
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 1);
    EXPECT_EQ(errorSounds(), 1);
    EXPECT_EQ(canvas().refillPercent(1), 0);
    EXPECT_FALSE(shown("Percent1"));
    EXPECT_FALSE(PlayerPrefs::hasKey("handIndiRefill"));
}

TEST_F(FireControlsTest, TheKeysUAndIRefillEveryFrameTheyAreHeld) {
    play(0);
    empty(1);
    InputState held;
    held.holdKey(KeyCode::I);
    // update is called by hand, so the key is seen exactly five times: 5 frames of 2 % make the 10
    // below.
    for (int i = 0; i < 5; ++i) {
        Input::applyFrame(held, 1.f / 60.f);
        canvas().update();
    }
    EXPECT_EQ(canvas().refillPercent(1), 10);
    EXPECT_EQ(canvas().refillPercent(0), 0);
    Input::applyFrame(InputState{}, 1.f / 60.f);  // let go: the keyboard is process-wide, the next test starts with none held
}

// The keyboard's nozzle buttons, fed through the input system as a window's keys would be.
class FireKeysTest : public FireControlsTest {
protected:
    void SetUp() override {
        FireControlsTest::SetUp();
        auto& inputs = engine.addSystem(std::make_unique<InputSystem>());
        // The input system owns the source; keys only borrows it and is valid as long as the
        // engine keeps that system.
        keys = &static_cast<ScriptInputSource&>(inputs.addSource(std::make_unique<ScriptInputSource>()));
    }
    void TearDown() override {
        // Input is shared by the whole process, so keys still held at the end of a test are
        // dropped before the next one starts.
        Input::reset();
        FireControlsTest::TearDown();
    }
    ScriptInputSource* keys = nullptr;
};

TEST_F(FireKeysTest, Fire1AndFire2HoldTheTwoNozzles) {
    play(0);
    canvas().constRate = 0.001f;
    struct Step { std::vector<const char*> held; bool nozzle0, nozzle1; };
    const Step steps[] = {
        {{"Fire1"}, true, false},
        {{"Fire1", "Fire2"}, true, true},
        {{"Fire2"}, false, true},
        {{}, false, false},
    };
    // The first of the five frames still moves the bar the old way, because the bar moves before
    // the presses are applied. In the last step that gives -0.002 + 4 * 0.001 = +0.002, which
    // still counts as growth.
    for (const Step& step : steps) {
        // Each row lists everything that is held, so the keys of the row before must go first.
        keys->releaseAll();
        for (const char* b : step.held) keys->pressButton(b);
        const float before = fire();
        frames(5);
        EXPECT_EQ(canvas().spraying(0), step.nozzle0) << step.held.size();
        EXPECT_EQ(canvas().spraying(1), step.nozzle1) << step.held.size();
        EXPECT_EQ(shown("SprayFx0"), step.nozzle0);
        if (step.nozzle0 || step.nozzle1) EXPECT_LT(fire(), before) << "spraying shrinks the fire";
        else EXPECT_GT(fire(), before) << "nobody sprays: the fire grows";
    }
    // Letting go of the key leaves a finger on the button spraying.
    canvas().sprayFuncDown(0);
    keys->pressButton("Fire1");
    frames(3);
    // Finger and key have separate flags, so releasing the key clears only its own.
    keys->releaseButton("Fire1");
    frames(3);
    EXPECT_TRUE(canvas().spraying(0));
    canvas().sprayFuncUp(0);
    frames(2);
    EXPECT_FALSE(canvas().spraying(0));
}

TEST_F(FireKeysTest, TheKeysWaitForTheInstructionPanelAndAnEmptyNozzleRefusesThem) {
    play(0);
    GameObject& panel = GameObject::create("FireInstructions");
    // The new panel is active, so it blocks the keys from the next frame on.
    canvas().instructionPanel = &panel;
    keys->pressButton("Fire1");
    frames(5);
    EXPECT_FALSE(canvas().spraying(0)) << "the panel covers the controls";
    canvas().ButtonOkConfirm();
    frames(2);
    EXPECT_TRUE(canvas().spraying(0)) << "a key held through the panel sprays once it is gone";
    keys->releaseButton("Fire1");
    frames(2);

    empty(1);
    const int vibrations = Handheld::vibrationCount();
    // The key stays down for all five frames, but only the frame in which it went down may buzz.
    keys->pressButton("Fire2");
    frames(5);
    EXPECT_FALSE(canvas().spraying(1));
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 1) << "one buzz per press, not per frame";
    EXPECT_EQ(errorSounds(), 1);
}

// Reading the instructions or pausing costs the player nothing: the fire waits for them.
TEST_F(FireControlsTest, TheFireWaitsBehindTheInstructionPanelAndThePausePanel) {
    play(0);
    canvas().constRate = 0.001f;
    GameObject& panel = GameObject::create("FireInstructions");
    canvas().instructionPanel = &panel;
    const float start = fire();
    // At a growth rate of 1 these 60 frames would add 0.06 if the panel did not hold the fire.
    frames(60);
    EXPECT_FLOAT_EQ(fire(), start) << "behind the instruction panel";
    canvas().ButtonOkConfirm();
    frames(10);
    const float playing = fire();
    EXPECT_GT(playing, start) << "closed: the fire grows";
    ui().pauseButton();
    frames(60);
    EXPECT_FLOAT_EQ(fire(), playing) << "paused";
    ui().resumeButton();
    frames(10);
    EXPECT_GT(fire(), playing) << "resumed: the fire grows again";
}

// The controls' own canvas is drawn over the level's panels: it steps aside while one is up.
TEST_F(FireControlsTest, TheControlsHideUnderThePanelsAndWhenTheLevelIsOver) {
    play(0);
    GameObject& controls = GameObject::create("FireUI");
    // The scene object is optional; without it the controls neither hide nor release their
    // buttons.
    canvas().controlsUI = &controls;
    canvas().sprayFuncDown(0);
    frames(2);
    ASSERT_TRUE(canvas().spraying(0));
    ui().pauseButton();
    frames(2);
    EXPECT_FALSE(controls.activeSelf()) << "under the pause panel";
    EXPECT_FALSE(canvas().spraying(0)) << "a hidden button is let go";
    ui().resumeButton();
    frames(2);
    EXPECT_TRUE(controls.activeSelf()) << "back with the level";
    EXPECT_FALSE(canvas().spraying(0)) << "and not spraying by itself";
    // No pause panel is open now, so this covers the other reason for hiding, a level that is
    // over.
    gc().LevelPassed();
    frames(2);
    EXPECT_FALSE(controls.activeSelf()) << "the pass panel has the screen";
}

TEST_F(FireControlsTest, HandHintsGoForGoodAfterTheFirstSprayAndTheFirstRefill) {
    play(0);
    // Only nozzle 0 sprays, yet both spray hints must go, because they share one saved key.
    holdSpray(0, 0.1);
    EXPECT_FALSE(shown("SprayHint0"));
    EXPECT_FALSE(shown("SprayHint1"));
    EXPECT_EQ(PlayerPrefs::getInt("handIndi"), 10);
    canvas().sprayFuncUp(0);
    empty(1);
    ASSERT_TRUE(shown("RefillHint1"));
    canvas().refillFunc(1);
    EXPECT_FALSE(shown("RefillHint1"));
    EXPECT_EQ(PlayerPrefs::getInt("handIndiRefill"), 10);
}

TEST_F(FireControlsTest, InALaterGameTheHintsStayHidden) {
    // The keys have to be there before play, which decides about the spray hints while starting.
    PlayerPrefs::setInt("handIndi", 10);
    PlayerPrefs::setInt("handIndiRefill", 10);
    play(0);
    EXPECT_FALSE(shown("SprayHint0"));
    EXPECT_FALSE(shown("SprayHint1"));
    empty(0);
    EXPECT_FALSE(shown("RefillHint0"));
}

TEST_F(FireControlsTest, ReleasingOneOfTwoNozzlesKeepsTheFireShrinking) {
    play(0);
    canvas().constRate = 0.001f;
    canvas().sprayFuncDown(0);
    canvas().sprayFuncDown(1);
    frames(5);
    auto log = Log::capture();
    canvas().sprayFuncUp(0);
    EXPECT_TRUE(log.contains("I up"));
    const float before = fire();
    frames(10);
    EXPECT_TRUE(canvas().sprayingInProgress());
    // Ten steps at rate 2 take 0.02 off the bar. The rate does not depend on how many nozzles
    // spray, so one keeps the full speed of two.
    EXPECT_NEAR(fire(), before - 10 * 2.f * 0.001f, 1e-4f);
    EXPECT_TRUE(obj("SpraySound").getComponent<AudioSource>()->isPlaying());
    canvas().sprayFuncUp(1);
    // In the first of these frames the bar still falls, since the release is applied after it has
    // moved; the reading below then starts from pure growth.
    frames(2);
    const float low = fire();
    frames(10);
    EXPECT_NEAR(fire(), low + 10 * 1.f * 0.001f, 1e-4f) << "nobody sprays: the fire grows";
}

// A phone that draws 30 frames a second must fight the same fire as one that draws 60 or 120.
TEST_F(FireControlsTest, TheFireMovesByTheSecondWhateverTheFrameRate) {
    for (const int hz : {30, 60, 120}) {
        SCOPED_TRACE(std::to_string(hz) + " frames a second");
        play(0);
        canvas().constRate = 0.001f;
        image("FireBar").setFillAmount(0.5f);
        // One second in every case: 30 frames of two steps, 60 of one or 120 of half a step all
        // add up to 60 steps, which take the bar from 0.5 to 0.56 at a growth rate of 1.
        for (int i = 0; i < hz; ++i) engine.tick(1.f / static_cast<float>(hz));
        EXPECT_NEAR(fire(), 0.5f + 60 * canvas().fBar_reduceRate * 0.001f, 1e-4f) << "a second of growth";
        canvas().sprayFuncDown(0);
        engine.tick(1.f / static_cast<float>(hz));  // the press takes hold in this frame
        // Read only after the extra tick, because the bar still grew during it. The second that
        // follows takes off 60 * 2 * 0.001 = 0.12.
        const float before = fire();
        for (int i = 0; i < hz; ++i) engine.tick(1.f / static_cast<float>(hz));
        EXPECT_NEAR(fire(), before - 60 * canvas().fBar_IncRate * 0.001f, 1e-4f) << "a second of spraying";
        canvas().sprayFuncUp(0);
    }
}

struct BarCase {
    float fill;
    bool passed, failed;
};

class FireBarTest : public FireControlsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(FireBarTest, TheLevelEndsOnlyPastItsThresholds) {
    const BarCase c = GetParam();
    play(0);
    image("FireBar").setFillAmount(c.fill);
    frames(2);
    EXPECT_EQ(gameController::GamePlayOver, c.passed || c.failed);
    // Panel 1 is the pass panel, 2 the fail panel, and -1 means that none is open.
    EXPECT_EQ(activePanel(), c.passed ? 1 : c.failed ? 2 : -1);
    EXPECT_EQ(shown("TotalBar"), !c.passed);
}

// Each limit is tried on the value and just beside it: 0.01 already passes, while 0.98 does not
// yet fail. Test names may not contain a dot, so the fill is written in thousandths, 0.011 as
// "fill11permille".
INSTANTIATE_TEST_SUITE_P(Thresholds, FireBarTest,
                         ::testing::Values(BarCase{0.01f, true, false}, BarCase{0.0f, true, false},
                                           BarCase{0.011f, false, false}, BarCase{0.98f, false, false},
                                           BarCase{0.981f, false, true}, BarCase{1.f, false, true}),
                         [](const auto& info) { return "fill" + std::to_string(static_cast<int>(info.param.fill * 1000.f + 0.5f)) + "permille"; });

TEST_F(FireControlsTest, PuttingTheFireOutPassesTheLevelAndPaysOnce) {
    play(0);
    const int cash = playerProgress::getCash();
    // Each step now takes 0.02 off the bar, so from 0.5 it falls to 0.01 in about 25 frames, well
    // within the second below.
    canvas().constRate = 0.01f;
    canvas().sprayFuncDown(0);
    canvas().sprayFuncDown(1);
    gameSeconds(1.0);
    ASSERT_TRUE(gameController::GamePlayOver);
    // The controls go on reporting the pass on every frame while the bar is low, so a reward paid
    // per report would show up in the cash.
    frames(30);
    EXPECT_EQ(playerProgress::getCash(), cash + gameController::passReward(1));
    EXPECT_EQ(playerProgress::getOpenLevels(), 2);
}

TEST_F(FireControlsTest, NozzleNumbersOtherThanZeroAndOneAreRefused) {
    play(0);
    auto log = Log::capture();
    canvas().sprayFuncDown(2);
    canvas().refillFunc(-1);
    canvas().sprayFuncUp(5);
    // One error per call: each number is refused before any per-nozzle array is touched.
    EXPECT_EQ(log.errorCount(), 3);
}

TEST_F(FireControlsTest, TheTankGaugeRunsDownWithSprayingAndClimbsWithEachRefillTap) {
    play(0);
    GameObject& bar = GameObject::create("Water0");
    auto* level = bar.addComponent<Image>();
    auto* gauge = bar.addComponent<tankGauge>();
    gauge->controls = &canvas();
    gauge->nozzle = 0;
    gauge->level = level;
    frames(1);
    EXPECT_FLOAT_EQ(level->fillAmount(), 1.f) << "a full extinguisher";
    // A quarter of 10 s is 2.5 s, which leaves 0.75 of the tank; the tolerance covers the extra
    // frame of spraying.
    holdSpray(0, canvas().limit_gallon * 0.25);
    frames(1);
    EXPECT_NEAR(level->fillAmount(), 0.75f, 0.02f) << "a quarter of its time sprayed";
    EXPECT_EQ(level->color, gauge->waterColor);
    // A whole tank's time on top of the 2.5 s runs well past the limit, so the tank is certain to
    // be empty.
    gameSeconds(canvas().limit_gallon);
    canvas().sprayFuncUp(0);
    frames(1);
    ASSERT_TRUE(canvas().empty(0));
    EXPECT_FLOAT_EQ(level->fillAmount(), 0.f);
    for (int tap = 0; tap < 20; ++tap) canvas().refillFunc(0);
    frames(1);
    EXPECT_NEAR(level->fillAmount(), 0.4f, 1e-4f) << "20 taps of 2 %";
    EXPECT_EQ(level->color, gauge->refillColor) << "pumping shows as filling";
    // Thirty taps go from 40 % to 100 %, and the 31st makes the tank usable again.
    for (int tap = 0; tap < 31; ++tap) canvas().refillFunc(0);
    frames(1);
    ASSERT_FALSE(canvas().empty(0));
    EXPECT_FLOAT_EQ(level->fillAmount(), 1.f) << "full again when the refill completes";
    EXPECT_EQ(level->color, gauge->waterColor);
}

}  // namespace
}  // namespace cf
