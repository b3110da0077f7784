/*
 * Plays the tank run in a loaded scene and checks how its parts act together: sub-mode set-up,
 * rams, missiles, pick-ups, nitro, rising speeds, the explosion and the rewarded continue. A test
 * opens a run for an item, calls the controller or taps a button, lets time pass and reads the
 * result off the tank, road, traffic and panels. Two clocks matter here: speeds and the boost go
 * by game seconds, while the distance goes by frames.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/audio/AudioSource.h"
#include "game/missions/tankRunItem.h"
#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class TankRunTest : public TankTest {
protected:
    float z(const std::string& name) { return vehicle(name).position().z; }
    // The scene's own object counts too, so 1 means no wreck was made and 2 means one was.
    int copiesOf(const std::string& name) { return static_cast<int>(GameObject::findAllByName(name, true).size()); }
    bool pieceUsed(int i) { return obj("Piece" + std::to_string(i)).activeSelf(); }
    // Frames at the current time scale until one of the level's panels shows.
    void untilPanel(int maxFrames = 400) {
        // The cap keeps a panel that never shows from hanging the test; the caller's next check
        // fails instead.
        for (int i = 0; i < maxFrames && activePanel() == -1; ++i) frames(1);
    }
};

TEST_F(TankRunTest, TheSelectedItemPicksTheSubModeItsBarsTimerAndHealthPickUp) {
    // The sub-mode is the item plus one, so item 2 gives sub-mode 3, the one that starts the
    // clock.
    struct Case {
        int item;
        int mode;
        bool healthBar, timeBar, medic;
        bool timer;
    };
    const std::vector<Case> cases = {
        {0, 1, true, false, false, false},  // the endless run shows health: buses and tankers hurt
        {1, 2, true, false, true, false},
        {2, 3, true, true, true, true},
        {5, 6, true, false, true, false},  // unknown: the scene's bars, damage and pick-up stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        // Opened before the run because awake logs the mode, and anew for each case so that an
        // earlier line cannot count.
        Log::Capture log;
        openRun(c.item);
        EXPECT_EQ(run().currentMode(), c.mode);
        EXPECT_TRUE(log.contains("I mode:::  " + std::to_string(c.mode)));
        EXPECT_EQ(obj("HealthBar").activeSelf(), c.healthBar);
        EXPECT_EQ(obj("TimerUI").activeSelf(), c.timeBar);
        EXPECT_EQ(obj("Medic").activeSelf(), c.medic);
        EXPECT_EQ(timeController::instance->start, c.timer);
        if (c.timer) {
            EXPECT_NEAR(timeController::time, 50.f, 0.1f);
        }
        // Leaving the scene destroys the controller, which must clear its instance and withdraw
        // the links it gave to the level and mission code.
        engine.scenes().loadSceneTextNow(R"({ "name": "empty", "objects": [] })", "empty.json");
        EXPECT_FALSE(tankRunController::instance);
        EXPECT_FALSE(levelLinks::tankRun().has_value());
        EXPECT_FALSE(missionLinks::tankRun().trafficCollision);
    }
}

TEST_F(TankRunTest, RammingSettlesByVehicleKindAndSubMode) {
    struct Case {
        int item;
        std::string vehicle;
        float cash;
        float health;
        float moved;  // how far the rammed vehicle jumps ahead
        bool wreckPiece, busWreck, oilWreck;
    };
    // totalDistance 50, offset_ 2: ordinary cars go 50 + 2, big vehicles 50 + 2 x 2.
    const std::vector<Case> cases = {
        {0, "Car", 10, 10, 52, true, false, false},
        {1, "Car", 10, 9, 52, true, false, false},
        {2, "Car", 10, 9, 52, true, false, false},
        {0, "Bus", 0, 0, 54, false, true, false},
        {1, "Oil", 0, 0, 54, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle + " in item " + std::to_string(c.item));
        openRun(c.item);
        const float before = z(c.vehicle);
        run().trafficCollision(vehicle(c.vehicle));
        EXPECT_NEAR(z(c.vehicle) - before, c.moved, 1e-3f);
        EXPECT_EQ(cash(), c.cash);
        // A car costs 1 of 10 health, except in sub-mode 1 where the damage is skipped. A bus or
        // tanker deals 1000, and the health stops at 0.
        EXPECT_FLOAT_EQ(tank().health, c.health);
        EXPECT_EQ(tank().isDead, c.health == 0.f);
        EXPECT_EQ(run().pauseGP, c.health == 0.f);
        EXPECT_EQ(obj("Coins").getComponent<ParticleSystem>()->isPlaying(), c.cash > 0);
        EXPECT_EQ(pieceUsed(0), c.wreckPiece);
        EXPECT_EQ(copiesOf("BusWreck"), c.busWreck ? 2 : 1);
        EXPECT_EQ(copiesOf("OilWreck"), c.oilWreck ? 2 : 1);
        // A rammed car raises offset_ from 2 to 2.2 for later moves, though its own jump still
        // used 2. Big vehicles leave it alone.
        EXPECT_NEAR(traffic().offset_, c.vehicle == "Car" ? 2.2f : 2.f, 1e-5f);
    }
}

TEST_F(TankRunTest, CarsRammedWithinASecondCostHealthOnce) {
    openRun(1);
    run().trafficCollision(vehicle("Car"));
    // No time passes between the two rams, so the second meets a tank that is still immune.
    run().trafficCollision(vehicle("Car"));
    EXPECT_FLOAT_EQ(tank().health, 9.f);
    EXPECT_EQ(cash(), 20.f);  // each car still pays
    gameSeconds(1.05);
    run().trafficCollision(vehicle("Car"));
    EXPECT_FLOAT_EQ(tank().health, 8.f);
    EXPECT_FLOAT_EQ(obj("HealthFill").getComponent<Image>()->fillAmount(), 0.8f);
}

TEST_F(TankRunTest, ABigVehicleRammedWhileImmuneIsStillWreckedAndTheTankSurvives) {
    openRun(1);
    run().trafficCollision(vehicle("Car"));
    const float before = z("Bus");
    // Immunity refuses the whole 1000 damage, but the wreck and the move ahead do not depend on
    // whether the tank was hurt.
    run().trafficCollision(vehicle("Bus"));
    EXPECT_FLOAT_EQ(tank().health, 9.f);
    EXPECT_FALSE(tank().isDead);
    EXPECT_EQ(copiesOf("BusWreck"), 2);
    EXPECT_GT(z("Bus") - before, 50.f);
}

TEST_F(TankRunTest, MissilesPayForBigVehiclesOnlyAndNeverHurtTheTank) {
    struct Case {
        std::string vehicle;
        float cash;
        bool piece;
    };
    for (const Case& c : std::vector<Case>{{"Car", 0, true}, {"Bus", 20, false}, {"Oil", 20, false}}) {
        SCOPED_TRACE(c.vehicle);
        openRun(1);
        const float before = z(c.vehicle);
        // The second argument picks the missile overload; its value is not read.
        run().trafficCollision(vehicle(c.vehicle), true);
        // Both branches of a missile hit use the factor 3, so cars and big vehicles alike land 56
        // ahead.
        EXPECT_NEAR(z(c.vehicle) - before, 50.f + 2.f * 3.f, 1e-3f);
        EXPECT_EQ(cash(), c.cash);
        EXPECT_EQ(pieceUsed(0), c.piece);
        EXPECT_FLOAT_EQ(tank().health, 10.f);
        // Even a shot car leaves offset_ at 2, since it goes through re_use_vehicleB and not
        // destructedVehicle.
        EXPECT_NEAR(traffic().offset_, 2.f, 1e-6f);
    }
}

TEST_F(TankRunTest, PickUpsByKind) {
    openRun(1);
    AudioSource& pickUpSound = *obj("S1").getComponent<AudioSource>();
    // Without an tankRunItem nothing happens, not even the pick-up sound.
    run().itemPicked(vehicle("Crate"));
    EXPECT_FALSE(pickUpSound.isPlaying());
    EXPECT_EQ(run().totalBullets, 1);

    // Starting from none, the pick-up has to bring the counter back as well as count to 1.
    run().totalBullets = 0;
    run().itemPicked(vehicle("Ammo"));
    EXPECT_TRUE(pickUpSound.isPlaying());
    EXPECT_EQ(run().totalBullets, 1);
    EXPECT_TRUE(obj("FireNumber").activeSelf());
    EXPECT_EQ(text("FireNumber"), "1");

    // Costs 1 health, so the medic has something to restore.
    run().trafficCollision(vehicle("Car"));
    ASSERT_FLOAT_EQ(tank().health, 9.f);
    run().itemPicked(vehicle("Medic"));
    EXPECT_FLOAT_EQ(tank().health, 10.f);
    EXPECT_FLOAT_EQ(obj("HealthFill").getComponent<Image>()->fillAmount(), 1.f);
}

TEST_F(TankRunTest, ANitroPickUpShowsTheButtonAtOnceOrWhenTheBoostEnds) {
    openRun(0);
    // A run begins with one charge, so the first tap can start a boost without a pick-up.
    tap("Fire2");
    ASSERT_TRUE(run().nitroRunning());
    EXPECT_FALSE(obj("NitroButton").activeSelf());
    run().itemPicked(vehicle("Nitro"));
    EXPECT_TRUE(run().haveNitro);
    // The charge is kept, but the button waits for nitroSafeEnd while the boost runs.
    EXPECT_FALSE(obj("NitroButton").activeSelf());
    gameSeconds(10.1);
    EXPECT_FALSE(run().nitroRunning());
    EXPECT_TRUE(obj("NitroButton").activeSelf());

    // Spends the charge picked up during the first boost.
    tap("Fire2");
    ASSERT_TRUE(run().nitroRunning());
    gameSeconds(10.1);
    EXPECT_FALSE(obj("NitroButton").activeSelf());  // no charge picked up meanwhile
    run().itemPicked(vehicle("Nitro"));
    EXPECT_TRUE(obj("NitroButton").activeSelf());
}

TEST_F(TankRunTest, NitroSpeedsUpTimeNotTheRoadForTenGameSeconds) {
    openRun(0);
    const float startE = road().speed, startT = traffic().speed;
    tap("Fire2");
    EXPECT_FLOAT_EQ(Time::timeScale(), 2.35f);
    EXPECT_FLOAT_EQ(fov(), 70.f);
    EXPECT_TRUE(obj("S5").getComponent<AudioSource>()->isPlaying());
    // Just short of the 10 game seconds of a boost; the 0.3 below carries it past the end.
    gameSeconds(9.8);
    EXPECT_TRUE(run().nitroRunning());
    EXPECT_GT(road().speed, startE);  // the speed rises during the boost...
    gameSeconds(0.3);
    EXPECT_FALSE(run().nitroRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(fov(), 60.f);
    EXPECT_FALSE(obj("S5").getComponent<AudioSource>()->isPlaying());
    // nitroOn took a snapshot of both speeds, and ending the boost puts it back, so steps gained
    // meanwhile are lost.
    EXPECT_FLOAT_EQ(road().speed, startE);  // ...and is given back after it
    EXPECT_FLOAT_EQ(traffic().speed, startT);
}

TEST_F(TankRunTest, SpeedsRiseByOneEveryFiveGameSecondsWhileTheRunIsNotHalted) {
    openRun(0);
    const float start = road().speed;
    gameSeconds(4.9);
    EXPECT_FLOAT_EQ(road().speed, start);
    // Passes the first step at 5 seconds. The next 10 reach 15.1 and pass two more, which makes 3.
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(road().speed, start + 1.f);
    EXPECT_FLOAT_EQ(traffic().speed, start + 1.f);
    gameSeconds(10.0);
    EXPECT_FLOAT_EQ(road().speed, start + 3.f);
    run().pauseGP = true;
    // The speed routine keeps waiting in turns of 5 seconds but skips the step while pauseGP is
    // set.
    gameSeconds(10.0);
    EXPECT_FLOAT_EQ(road().speed, start + 3.f);
}

TEST_F(TankRunTest, DistanceGrowsATenthPerFrameAndStopsFromTheExplosionToTheContinue) {
    playerProgress::setCurrentITEM(0);
    // Opened step by step, so the distance can be watched while the mission panel is still up.
    loadLevel(1, tankObjects());
    frames(1);
    const float underThePanel = run().distanceMeters;
    frames(120);  // reading the mission panel drives no metres
    EXPECT_FLOAT_EQ(run().distanceMeters, underThePanel);
    ui().OK_gameplayStart();
    frames(1);
    ui().pauseButton();
    const float paused = run().distanceMeters;
    frames(120);  // nor does a pause
    EXPECT_FLOAT_EQ(run().distanceMeters, paused);
    ui().resumeButton();

    const float d0 = run().distanceMeters;
    frames(30);
    EXPECT_NEAR(run().distanceMeters - d0, 3.f, 1e-3f);
    tap("Fire2");  // the boost does not make it run faster per frame
    const float d1 = run().distanceMeters;
    frames(10);
    // Ten frames give 10 x 0.1 = 1 metre; a score tied to the time scale would give 2.35.
    EXPECT_NEAR(run().distanceMeters - d1, 1.f, 1e-3f);

    run().trafficCollision(vehicle("Bus"));
    const float atExplosion = run().distanceMeters;
    // The explosion has ended the boost and set the time scale to 1, so it is pauseGP that holds
    // the distance until the panel slows time.
    frames(100);
    EXPECT_FLOAT_EQ(run().distanceMeters, atExplosion);
    EXPECT_EQ(text("DistanceText"), std::to_string(static_cast<int>(atExplosion)) + "m");
    untilPanel();
    gc().watchVideoTime();
    ads->reward();
    frames(10);
    EXPECT_NEAR(run().distanceMeters - atExplosion, 1.f, 1e-3f);
}

TEST_F(TankRunTest, AnExplosionDuringNitroEndsItAndTheContinueRestoresTheSpeedsFromBeforeIt) {
    openRun(2);
    // Past the first speed step, so the speed to restore differs from the one the run began with.
    gameSeconds(5.1);
    const float beforeNitro = road().speed;
    tap("Fire2");
    gameSeconds(6.0);  // one more speed step inside the boost
    ASSERT_GT(road().speed, beforeNitro);
    // explosion_ ends the boost before it saves the speeds, so the snapshot holds the values from
    // before the boost. In the other order the continue would bring back the boosted ones.
    run().trafficCollision(vehicle("Oil"));
    EXPECT_FALSE(run().nitroRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(fov(), 60.f);
    EXPECT_EQ(road().speed, 0.f);
    EXPECT_EQ(traffic().speed, 0.f);
    EXPECT_FALSE(obj("Tank").activeSelf());
    // The wreck is a copy on the road, where the tank was.
    std::vector<GameObject*> wrecks = GameObject::findAllByName("TankWreck", true);
    // The scene's own wreck and the copy; the second is indexed below, so a wrong count must stop
    // the test.
    ASSERT_EQ(wrecks.size(), 2u);
    GameObject& wreck = *wrecks[1];
    EXPECT_TRUE(wreck.activeSelf());
    EXPECT_EQ(wreck.transform().parent(), &obj("Road").transform());

    // The failure comes 2.5 seconds after the explosion, so at 2.4 no panel may show yet.
    gameSeconds(2.4);
    EXPECT_EQ(activePanel(), -1);
    untilPanel();
    EXPECT_EQ(activePanel(), 4);  // the continue offer
    gc().watchVideoTime();
    ads->reward();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(road().speed, beforeNitro);
    // Road and traffic start at the same speed here and rise by the same steps, so one value
    // serves for both.
    EXPECT_FLOAT_EQ(traffic().speed, beforeNitro);
    EXPECT_TRUE(obj("Tank").activeSelf());
    EXPECT_FLOAT_EQ(tank().health, 10.f);
    EXPECT_FALSE(tank().isDead);
    EXPECT_FALSE(tank().immune());
    EXPECT_NEAR(timeController::time, 40.f, 0.1f);
    gameSeconds(5.0);
    EXPECT_FLOAT_EQ(road().speed, beforeNitro + 1.f);
}

TEST_F(TankRunTest, ASecondLossEndsTheRunAndRecordsTheBestDistanceOfTheSubMode) {
    // Item 1 plays sub-mode 2, whose record of 3 is beaten after some 30 frames. The 999 belongs
    // to sub-mode 1 and must stay untouched.
    playerProgress::setHIGHSCOREf(2, 3.f);
    playerProgress::setHIGHSCOREf(1, 999.f);
    openRun(1);
    frames(100);
    // The first loss takes the continue and drives on; the second turns the offer down, which ends
    // the run.
    for (int loss = 0; loss < 2; ++loss) {
        run().trafficCollision(vehicle("Bus"));
        untilPanel();
        if (loss == 0) {
            gc().watchVideoTime();
            ads->reward();
            frames(60);
        } else {
            gc().watchVideoCancelButton();
        }
    }
    const float d = run().distanceMeters;
    EXPECT_EQ(activePanel(), 2);
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(2), d);
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(1), 999.f);
    EXPECT_EQ(text("Coll1"), "Distance Covered: " + std::to_string(static_cast<int>(d)) + "m");
}

TEST_F(TankRunTest, AContinueAfterTheClockRanOutKeepsTheWorldAtItsSpeed) {
    openRun(2);
    gameSeconds(10.1);
    const float speed = road().speed;
    ASSERT_GT(speed, 4.f);
    // Leaves so little on the clock that it runs out within the next few frames.
    timeController::time = 0.05f;
    frames(3);
    ASSERT_EQ(activePanel(), 4);
    gc().watchVideoTime();
    ads->reward();
    // Without an explosion pauseGP is false, so the continue leaves the speeds alone; the snapshot
    // was never taken and would set them to 0.
    EXPECT_FLOAT_EQ(road().speed, speed);
    EXPECT_FLOAT_EQ(traffic().speed, speed);
    EXPECT_NEAR(timeController::time, 40.f, 0.1f);
}

}  // namespace
}  // namespace cf::tanktest
