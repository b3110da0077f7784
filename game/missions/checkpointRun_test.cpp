/*
 * Plays the dustbin run in a small scene written as JSON and checks which objects show, the car,
 * the pay and the clock as game time is stepped forward. play() loads a level, confirms the
 * objective and waits for the first target; arrive() reports the vehicle at the checkpoint and
 * waits out the pick-up or drop that follows. Each test must call play() before it uses run(),
 * because the run exists only in a loaded scene. The mode, the state and the clock are static, so
 * tests read them directly, while the rest is looked up by object name.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/lookAtScript.h"
#include "game/actors/registerActorTypes.h"
#include "game/actors/registerEffectTypes.h"
#include "game/missions/checkpointRun.h"
#include "game/missions/registerRunTypes.h"
#include "game/play/playTesting.h"

namespace cf::playtest {
namespace {

// Three dustbins in different headings, the two checkpoints, the arrow, the pick-up animation,
// the banner and the texts, and the car the hand-over freezes.
std::string runObjects(const std::string& bins) {
    // The text opens with a comma because it continues a list of scene objects and is not a JSON
    // document by itself. An empty `bins` still gives a valid, empty children array, which the
    // test without dustbins relies on.
    return R"(,
  { "name": "Kit", "components": [ { "type": "controller_kit_car", "vehicle": { "ref": "car" } } ] },
  { "id": "car", "name": "Car", "position": [0, 0.5, 0], "components": [ { "type": "Rigidbody", "useGravity": false },
      { "type": "BoxCollider", "size": [2, 1, 4] }, { "type": "VehicleController" } ] },
  { "name": "Bins", "children": [ )" + bins + R"( ] },
  { "id": "cp1", "name": "CheckPoint1", "position": [0, 0, -50] },
  { "id": "cp2", "name": "CheckPoint2", "position": [40, 0, 40] },
  { "id": "arrow", "name": "Arrow", "children": [ { "name": "Pointer", "components": [
      { "type": "lookAtScript", "target": { "ref": "cp1" } } ] } ] },
  { "id": "truck", "name": "AnimTruck", "active": false },
  { "id": "extra", "name": "ExtraTime", "active": false },
  { "id": "score", "name": "ScoreText", "components": [ { "type": "Text" } ] },
  { "id": "runCash", "name": "RunCash", "components": [ { "type": "Text" } ] },
  { "name": "Checkpoints", "components": [ { "type": "checkpoints_game", "checkPoint1": { "ref": "cp1" },
      "checkPoint2": { "ref": "cp2" }, "scoreText": { "ref": "score", "component": "Text" }, "ExtraTimeText": { "ref": "extra" },
      "cashText": { "ref": "runCash", "component": "Text" }, "Arrow": { "ref": "arrow" }, "animTruck": { "ref": "truck" } } ] })";
}

// A fragment without outer brackets, since runObjects() supplies them. binsShown() looks for
// exactly these three names, so a renamed bin must be renamed there too.
const std::string kThreeBins = R"(
    { "name": "BinA", "tag": "dustbin", "position": [10, 0, 20], "rotation": [0, 90, 0] },
    { "name": "BinB", "tag": "dustbin", "position": [-30, 0, 5] },
    { "name": "BinC", "tag": "dustbin", "position": [0, 0, 60], "rotation": [0, 180, 0] })";

class CheckpointsTest : public LevelTest {
protected:
    void SetUp() override {
        // The base set-up comes first, then every component type the scene text names, before
        // play() loads that text.
        LevelTest::SetUp();
        physics::registerTypes();
        vehicle::registerTypes();
        registerActorTypes();
        registerEffectTypes();  // the arrow's lookAtScript
        missions::registerRunTypes();
    }
    // The run at `level` with the objective confirmed and the first checkpoint placed.
    void play(int level, const std::string& bins = kThreeBins) {
        // A known balance lets the tests read the pay as the cash minus 1000.
        playerProgress::setCash(1000);
        loadLevel(level, runObjects(bins));
        ui().OK_gameplayStart();
        // The first dustbin is chosen 0.3 s into the run; the extra 0.05 s makes sure that moment
        // has passed. The level clock has lost the same 0.35 s when a test begins.
        gameSeconds(0.35);
    }
    // Fetched anew on each call, so a test that loads several scenes gets the run of the current
    // one.
    checkpointRun& run() { return *checkpointRun::instance; }
    bool shown(const std::string& name) { return obj(name).activeSelf(); }
    bool carFrozen() { return obj("Car").getComponent<Rigidbody>()->isKinematic(); }
    std::vector<std::string> binsShown() {
        std::vector<std::string> out;
        // The order is fixed as A, B, C, so a test can compare the whole result with an expected
        // list.
        for (const char* n : {"BinA", "BinB", "BinC"})
            if (shown(n)) out.emplace_back(n);
        return out;
    }
    // The looking script sits on the arrow's child, not on the arrow object that is shown and
    // hidden.
    Transform* arrowTarget() { return obj("Pointer").getComponent<lookAtScript>()->target.get(); }
    // Arrives at the checkpoint and waits out the pick-up or drop.
    void arrive(double seconds) {
        run().inTrigger();
        // The 0.05 s margin carries the clock just past the end of the wait, so the steps after it
        // have run when this returns.
        gameSeconds(seconds + 0.05);
    }
};

TEST_F(CheckpointsTest, TheLevelPicksTheVariantAndItsTimer) {
    struct Case {
        int level;
        int mode;
        bool timerStarted;
        float time;
    };
    // Mode simply equals the level, even for level 3, which has no timer of its own. The time
    // tolerance of 0.5 covers the 0.35 s that play() has already used: level 1 stands near 179.65.
    for (const Case c : {Case{1, 1, true, 180.f}, Case{2, 2, true, 220.f}, Case{3, 3, false, 0.f}}) {
        SCOPED_TRACE(c.level);
        play(c.level);
        EXPECT_EQ(checkpointRun::mode, c.mode);
        EXPECT_EQ(checkpointRun::state, 1);
        EXPECT_EQ(timeController::instance->start, c.timerStarted);
        if (c.timerStarted) {
            EXPECT_NEAR(timeController::time, c.time, 0.5f);
        }
        EXPECT_EQ(text("RunCash"), "1000$");
        EXPECT_FALSE(shown("CheckPoint2")) << "the drop point waits for a pick-up";
        EXPECT_EQ(binsShown().size(), 1u) << "only the chosen dustbin shows";
        ASSERT_NE(run().currentDustbin(), nullptr);
        EXPECT_EQ(binsShown()[0], run().currentDustbin()->name());
        // An empty scene replaces this run, so the next case does not start with its objects still
        // around.
        engine.scenes().loadSceneTextNow(R"({ "name": "empty", "objects": [] })", "empty.json");
        frames(1);
    }
}

TEST_F(CheckpointsTest, TheFirstDustbinLiesAheadOfTheTruckAndLaterOnesAnywhere) {
    // The car faces +Z; one dustbin is in front of it, two behind. Without roads the way to a
    // dustbin is straight, so only Ahead can come first.
    const std::string bins = R"(
    { "name": "Ahead", "tag": "dustbin", "position": [8, 0, 40] },
    { "name": "Behind1", "tag": "dustbin", "position": [5, 0, -40] },
    { "name": "Behind2", "tag": "dustbin", "position": [-20, 0, -30] })";
    std::vector<std::string> later;
    // Repeated because the draw is random. If the first dustbin were drawn from all three, Ahead
    // would come first twelve times in a row only about once in 531,000 tries (3 to the power 12).
    for (int run_ = 0; run_ < 12; ++run_) {
        play(1, bins);
        ASSERT_NE(run().currentDustbin(), nullptr);
        EXPECT_EQ(run().currentDustbin()->name(), "Ahead");
        for (int i = 0; i < 3; ++i) {
            arrive(checkpointRun::kPickUpSeconds);
            // Three later draws in each of twelve runs give 36 names, enough for a dustbin behind
            // the car to turn up.
            later.push_back(run().currentDustbin()->name());
        }
        engine.scenes().loadSceneTextNow(R"({ "name": "empty", "objects": [] })", "empty.json");
        frames(1);
    }
    EXPECT_NE(std::find(later.begin(), later.end(), "Behind1"), later.end()) << "after the first, any dustbin";
}

TEST_F(CheckpointsTest, WhenNoDustbinLiesAheadTheFirstIsAnyOfThem) {
    // The only dustbin is behind the car, so the preferred list is empty and the draw falls back
    // to all dustbins.
    play(1, R"({ "name": "Behind", "tag": "dustbin", "position": [0, 0, -40] })");
    ASSERT_NE(run().currentDustbin(), nullptr);
    EXPECT_EQ(run().currentDustbin()->name(), "Behind");
}

TEST_F(CheckpointsTest, TheCheckpointStandsBesideTheDustbinInItsOwnAxes) {
    // BinA faces +X: its right axis is -Z.
    play(1, R"({ "name": "BinA", "tag": "dustbin", "position": [10, 0, 20], "rotation": [0, 90, 0] })");
    // Forward is +X and right is -Z here, so x is 10 + 1.2 = 11.2 and z is 20 - 5 = 15. Offsets
    // taken along the world axes would give 15 and 21.2 instead.
    const glm::vec3 at = obj("CheckPoint1").transform().position();
    EXPECT_NEAR(at.x, 11.2f, 1e-4f);
    EXPECT_NEAR(at.y, 0.f, 1e-4f);
    EXPECT_NEAR(at.z, 15.f, 1e-4f);
}

TEST_F(CheckpointsTest, APickUpFreezesTheCarPlaysTheTruckAndPaysInTheFirstVariant) {
    play(1);
    run().inTrigger();
    // One frame is enough for the opening steps of the pick-up: the car stops and the score goes
    // up at once, while the pay waits for the end.
    frames(1);
    EXPECT_TRUE(carFrozen());
    EXPECT_EQ(run().score, 1);
    EXPECT_TRUE(shown("AnimTruck"));
    EXPECT_FALSE(shown("CheckPoint1"));
    EXPECT_FALSE(shown("Arrow"));
    EXPECT_TRUE(binsShown().empty());

    gameSeconds(3.9);
    EXPECT_TRUE(shown("AnimTruck")) << "the pick-up takes 4 s";
    EXPECT_EQ(playerProgress::getCash(), 1000);
    // With the frame and the 3.9 s before it, this crosses the 4 s mark, so the checks above and
    // below stand on either side of the end.
    gameSeconds(0.15);
    EXPECT_FALSE(shown("AnimTruck"));
    EXPECT_TRUE(shown("Arrow"));
    EXPECT_TRUE(shown("CheckPoint1"));
    EXPECT_FALSE(carFrozen());
    EXPECT_EQ(checkpointRun::state, 1);
    EXPECT_FALSE(shown("CheckPoint2"));
    EXPECT_EQ(binsShown().size(), 1u);
    // The pay is drawn from 20 up to but not including 50, hence the limits 20 and 49.
    const int paid = playerProgress::getCash() - 1000;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 49);
    EXPECT_EQ(text("ScoreText"), "1");
    EXPECT_EQ(text("RunCash"), std::to_string(playerProgress::getCash()) + "$");
    // The 4.4 s are 0.35 in play(), then 3.9 and 0.15 here; the single frame fits in the
    // tolerance.
    EXPECT_NEAR(timeController::time, 180.f - 4.4f, 0.2f) << "a pick-up adds no time";
}

TEST_F(CheckpointsTest, TheSecondVariantSendsEveryPickUpToTheDropPoint) {
    play(2);
    // Read after play(), so the 0.35 s spent there are already gone and need no allowance in the
    // sum below.
    const float before = timeController::time;
    arrive(checkpointRun::kPickUpSeconds);
    EXPECT_EQ(checkpointRun::state, 2);
    EXPECT_TRUE(shown("CheckPoint2"));
    EXPECT_FALSE(shown("CheckPoint1"));
    EXPECT_TRUE(shown("Arrow"));
    EXPECT_FALSE(carFrozen());
    EXPECT_EQ(playerProgress::getCash(), 1000) << "the pick-up is paid at the drop";
    // Comparing addresses shows that the arrow follows the very transform of the drop point, not
    // just a place that happens to match.
    EXPECT_EQ(arrowTarget(), &obj("CheckPoint2").transform());

    // The same call serves both checkpoints; state 2 makes this arrival a drop.
    run().inTrigger();
    frames(1);
    EXPECT_TRUE(carFrozen());
    EXPECT_FALSE(shown("CheckPoint2"));
    EXPECT_FALSE(shown("Arrow"));
    gameSeconds(checkpointRun::kDropSeconds + 0.05);
    EXPECT_EQ(checkpointRun::state, 1);
    EXPECT_TRUE(shown("CheckPoint1"));
    EXPECT_TRUE(shown("Arrow"));
    EXPECT_TRUE(shown("ExtraTime"));
    EXPECT_FALSE(carFrozen());
    EXPECT_EQ(arrowTarget(), &obj("CheckPoint1").transform());
    const int paid = playerProgress::getCash() - 1000;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 99);
    // The score stays at 1 because it counts pick-ups and not drops.
    EXPECT_EQ(text("ScoreText"), "1");
    // 6.6 s of the clock went by; the drop gave 9 to 13 back.
    const float added = timeController::time - (before - 6.6f);
    EXPECT_GE(added, 9.f - 0.2f);
    EXPECT_LE(added, 13.f + 0.2f);

    // The banner came on when the drop ended, a little over 0.05 s ago, so a further 2.5 s takes
    // it past its full time.
    gameSeconds(checkpointRun::kExtraTimeBanner);
    EXPECT_FALSE(shown("ExtraTime"));
}

TEST_F(CheckpointsTest, EveryThirtiethPickUpShowsAllDustbinsAgain) {
    play(1);
    // 29 arrivals of 4.05 s take about 117.5 s, which fits in level 1's 180 s, so the timer does
    // not end the run first.
    for (int i = 1; i < 30; ++i) arrive(checkpointRun::kPickUpSeconds);
    EXPECT_EQ(run().score, 29);
    EXPECT_EQ(binsShown().size(), 1u);
    // Kept before the next arrival, because the pick-up goes on to choose another dustbin when it
    // ends.
    const std::string current = run().currentDustbin()->name();
    run().inTrigger();
    frames(1);
    std::vector<std::string> expected;
    for (const char* n : {"BinA", "BinB", "BinC"})
        if (n != current) expected.emplace_back(n);
    EXPECT_EQ(binsShown(), expected) << "all but the one being picked up";
}

TEST_F(CheckpointsTest, AThirdLevelStartsNoTimerAndPicksUpAsTheSecondVariant) {
    play(3);
    // Mode is 3 here and not 2, so this holds only while the pick-up treats every mode other than
    // 1 as the variant with a drop.
    arrive(checkpointRun::kPickUpSeconds);
    EXPECT_EQ(checkpointRun::state, 2);
    EXPECT_TRUE(shown("CheckPoint2"));
}

TEST_F(CheckpointsTest, WithoutDustbinsTheRunSaysSoAndTheClockStillRuns) {
    // Capture starts before play(), since the message is logged while the run starts up.
    auto log = Log::capture();
    play(1, "");
    EXPECT_TRUE(log.contains("E checkpoints_game: the scene has no object tagged \"dustbin\"; there is nothing to pick up"));
    EXPECT_TRUE(timeController::instance->start);
    EXPECT_EQ(run().currentDustbin(), nullptr);
    const glm::vec3 before = obj("CheckPoint1").transform().position();
    arrive(checkpointRun::kPickUpSeconds);
    // With no dustbin to stand beside, the checkpoint keeps its place, yet the arrival still runs
    // to its end and frees the car.
    EXPECT_EQ(obj("CheckPoint1").transform().position(), before);
    EXPECT_FALSE(carFrozen());
}

TEST_F(CheckpointsTest, TheRunEndsWhenTheLevelTimerRunsOutAndItsPanelCountsTheDustbinPay) {
    play(1);
    arrive(4.0);
    const int paid = playerProgress::getCash() - 1000;
    // With no pay, the two checks at the end could pass without showing anything.
    ASSERT_GT(paid, 0);
    // Cuts the clock to its last second instead of playing out the roughly 175 s that are left.
    timeController::time = 1.f;
    // Frame by frame: once the offer is up the clock crawls, and a further game second would
    // run its countdown out.
    for (int i = 0; i < 600 && !gameController::GamePlayOver; ++i) frames(1);
    // The loop gives up after 600 frames, so a run that does not end fails here instead of
    // hanging.
    ASSERT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 4) << "the continue offer";

    // Declined, the score panel counts the pay each dustbin already put in the balance, and
    // banking the level's cash does not pay it again.
    gc().watchVideoCancelButton();
    EXPECT_EQ(text("Coll3"), "Coins: " + std::to_string(paid));
    EXPECT_EQ(playerProgress::getCash(), 1000 + paid);
}

}  // namespace
}  // namespace cf::playtest
