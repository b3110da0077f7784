/*
 * Drives gameController inside a loaded test level and checks its effect on the store, the panels,
 * the time scale, the sound and the ads. A test loads or starts a level, acts through gc() and
 * reads the outcome by object name. Tables that touch the store clear PlayerPrefs for each row, so
 * no row sees the one before. Game seconds and real seconds are stepped separately, because an
 * ended level almost stops game time while the offer's countdown goes on in real time.
 */
#include "game/play/gameController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Handheld.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

using playtest::LevelTest;

TEST_F(LevelTest, CreationReadsTheStoredLevelAndSeedsTimerAndObjective) {
    struct Case {
        int stored;  // 0: nothing stored
        int level;
        float time;
        const char* objective;
    };
    // Nothing stored and a negative number both have to come out as level 1, in the store as well
    // as in the controller.
    const Case cases[] = {{0, 1, 30.f, "Put out the bakery fire"},
                          {-4, 1, 30.f, "Put out the bakery fire"},
                          {2, 2, 40.f, "Save the harbour diner"},
                          {3, 3, 50.f, "Stop the depot blaze"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::deleteAll();
        if (c.stored != 0) playerProgress::setCurrentLevel(1, c.stored);
        // Both flags are set the wrong way round before the load, so the checks below prove that
        // creation resets them.
        gameGlobals::GAMEPLAY_STARTED = true;
        gameController::GamePlayOver = true;
        // Passing 0 keeps the level stored above, as the rows for levels 2 and 3 show.
        loadLevel(0);
        EXPECT_EQ(playerProgress::getCurrentLevel(1), c.level);
        EXPECT_EQ(gc().level(), c.level);
        EXPECT_FLOAT_EQ(timeController::time, c.time);
        EXPECT_FALSE(timeController::instance->start) << "the countdown waits for a mode";
        EXPECT_EQ(text("ObjectiveText"), c.objective);
        EXPECT_EQ(gameGlobals::levelObjective, c.objective);
        EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED);
        EXPECT_FALSE(gameController::GamePlayOver);
        EXPECT_EQ(gc().enemyTotal, 100);
    }
}

TEST_F(LevelTest, StartPlaysTheMusicAndRaisesTheFrameRate) {
    loadLevel(1);
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_TRUE(gc().bgSound->isPlaying());
    EXPECT_TRUE(gc().bgSound->loop());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(LevelTest, MusicSwitchedOffSilencesTheLevel) {
    // Set before the load, because the music setting is read as the level starts.
    gameGlobals::music = false;
    loadLevel(1);
    EXPECT_FALSE(gc().bgSound->enabled());
    EXPECT_FALSE(gc().bgSound->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
}

TEST_F(LevelTest, ALevelWithoutARowIsAnErrorAndKeepsTheTimer) {
    auto log = Log::capture();
    // None of the times expected from the table elsewhere in these tests, so finding 77 again
    // shows that nothing wrote the timer.
    timeController::time = 77.f;
    loadLevel(9);
    EXPECT_TRUE(log.contains(
        "E gameController: the level table has no row for level 9 of mode 1; the timer and the objective keep their values"));
    EXPECT_FLOAT_EQ(timeController::time, 77.f);
    // The number is kept even though no row backs it.
    EXPECT_EQ(gc().level(), 9);
}

TEST_F(LevelTest, PassUnlocksTheNextLevelOnlyFromTheFrontAndPaysByLevel) {
    struct Case {
        int level, openBefore, openAfter, cashBefore, cashAfter;
    };
    // Level 3 with 3 open opens the fourth and pays 500. Level 2 with 5 open leaves the 5 alone
    // but still adds 400 to the 100. The last row passes level 3 with only 2 open, and the count
    // goes straight to 4.
    const Case cases[] = {{3, 3, 4, 0, 500}, {2, 5, 5, 100, 500}, {1, 1, 2, 0, 300}, {3, 2, 4, 7, 507}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::deleteAll();
        playerProgress::setOpenLevels(c.openBefore);
        playerProgress::setCash(c.cashBefore);
        startLevel(c.level);
        gc().LevelPassed();
        EXPECT_EQ(playerProgress::getOpenLevels(), c.openAfter);
        EXPECT_EQ(playerProgress::getCash(), c.cashAfter);
    }
    EXPECT_EQ(gameController::passReward(10), 1200);
}

TEST_F(LevelTest, PassShowsThePassPanelAndEndsTheLevelOnce) {
    startLevel(2);
    EXPECT_TRUE(obj("HUD").activeSelf());
    gc().LevelPassed();
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    EXPECT_EQ(activePanel(), 1);
    EXPECT_FALSE(obj("HUD").activeSelf());
    EXPECT_FALSE(gc().bgSound->isPlaying());
    // The jingle has an object of its own, which is why it can be found while bgSound is stopped.
    EXPECT_EQ(GameObject::findAllByName("One shot audio", false).size(), 1u) << "the pass jingle";
    EXPECT_EQ(ads->count(PlaceholderName::GamePlayComplete), 1);

    // A second pass, or any fail, after the end changes nothing.
    gc().LevelPassed();
    gc().LevelFailed(failiures::healthFail);
    gc().LevelFailed_watchVideo();
    // Level 2 pays 2 * 100 + 200 once; a second payment would show 800.
    EXPECT_EQ(playerProgress::getCash(), 400);
    EXPECT_EQ(playerProgress::getSession(1), 1);
    EXPECT_EQ(activePanel(), 1);
    EXPECT_EQ(ads->count(PlaceholderName::GamePlayComplete), 1);
}

TEST_F(LevelTest, SessionsAreNamedByModeAndEveryThirdPassOpensTheRateUsPrompt) {
    struct Case {
        int sessionsBefore;
        int item;
        bool pass;
        const char* name;
        bool rateUs;
    };
    // The name takes the count before the end and the prompt the count after it. With 2 before, a
    // pass logs session_2 and opens the prompt at 3, while a fail at the same count leaves it
    // shut. With 3 before, the pass makes 4 and opens nothing.
    const Case cases[] = {{2, 0, true, "mode_1_session_2", true},  {2, 0, false, "mode_1_session_2", false},
                          {0, 0, true, "mode_1_session_0", false}, {5, 1, true, "mode_2_session_5", true},
                          {3, 0, true, "mode_1_session_3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::deleteAll();
        // Stored under 1 in the row for mode 2 as well, since the sessions of all modes share that
        // count.
        playerProgress::setSession(1, c.sessionsBefore);
        playerProgress::setCurrentITEM(c.item);
        startLevel(1);
        auto log = Log::capture();
        if (c.pass) gc().LevelPassed();
        else gc().LevelFailed();
        EXPECT_TRUE(log.contains(std::string("I ") + c.name));
        EXPECT_EQ(playerProgress::getSession(1), c.sessionsBefore + 1);
        EXPECT_EQ(obj("RateUsPanel").activeSelf(), c.rateUs);
        EXPECT_EQ(ads->count(PlaceholderName::GamePlayComplete), 1);
    }
}

TEST_F(LevelTest, FailPicksThePanelByKind) {
    struct Case {
        failiures kind;
        int panel;
        const char* message;  // of the fail panel's message holder
    };
    // A panel of -1 means that none is open. The text kind has its own panel with its own message,
    // so the fail panel's holder stays empty for it.
    const Case cases[] = {{failiures::timeFail, 2, ""},
                          {failiures::healthFail, 2, "Player is dead !"},
                          {failiures::drowned, 2, "Player is drowned !"},
                          {failiures::score, 2, ""},
                          {failiures::text, 3, ""},
                          {failiures::nothingJustFail, -1, ""},
                          {failiures::crashFail, -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PlayerPrefs::deleteAll();
        startLevel(1);
        auto log = Log::capture();
        gc().LevelFailed(c.kind);
        EXPECT_TRUE(log.contains("I failed"));
        EXPECT_EQ(activePanel(), c.panel);
        EXPECT_EQ(text("TextFailedMessage"), c.message);
        EXPECT_TRUE(gameController::GamePlayOver);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
        EXPECT_TRUE(gc().isInvoking("muteAListener"));
        EXPECT_EQ(playerProgress::getSession(1), 1) << "every end closes the session";
        EXPECT_FALSE(obj("RateUsPanel").activeSelf());
    }
}

TEST_F(LevelTest, TheListenerIsMutedOneGameSecondAfterTheEnd) {
    startLevel(1);
    gc().LevelFailed();
    // The two waits, 0.9 and then 1.1 in all, enclose the one-second mark. They are game seconds,
    // as the scale is 0.001 by now and real ones would hardly move the invoke.
    gameSeconds(0.9);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
}

TEST_F(LevelTest, DelayedEndsWaitGameTimeOnTheCallersComponent) {
    startLevel(1);
    // A bare Behaviour on the player is the host, so the controller itself does not run the
    // routine.
    auto& host = *obj("Player").addComponent<Behaviour>();
    host.startCoroutine(gc().delayGameOver(0.3f, std::string("You wrecked your vehicle!")));
    // The checks fall at 0.25 and 0.35, on either side of the 0.3 asked for.
    gameSeconds(0.25);
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.1);
    EXPECT_EQ(activePanel(), 3);
    EXPECT_EQ(text("FailMessage"), "You wrecked your vehicle!");
    EXPECT_EQ(gc().failText(), "You wrecked your vehicle!");
}

TEST_F(LevelTest, ADelayedEndOutlivingTheControllerDoesNothing) {
    startLevel(1);
    auto& host = *obj("Player").addComponent<Behaviour>();
    // Hosted on the player, the routine outlives the controller and has to find its handle empty
    // when it wakes at 0.5.
    host.startCoroutine(gc().delayGameOver(0.5f, failiures::healthFail));
    GameObject::destroy(obj("GameController"));
    // One frame lets the destruction take effect before the instance is checked.
    frames(1);
    EXPECT_FALSE(gameController::instance);
    gameSeconds(1.0);
    EXPECT_EQ(activePanel(), -1);
}

TEST_F(LevelTest, ScheduledAndMessagedPasses) {
    startLevel(1);
    // This overload only schedules the pass, so the level must still be running at 0.9.
    gc().LevelPassed(1.f);
    gameSeconds(0.9);
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 1);

    // Clears what the first pass stored, so the open count of 2 below can only come from the
    // messaged pass.
    PlayerPrefs::deleteAll();
    startLevel(1);
    auto log = Log::capture();
    gc().invokePass();
    EXPECT_EQ(activePanel(), 1);
    EXPECT_EQ(playerProgress::getOpenLevels(), 2);
    // The player object has nobody to answer the message.
    EXPECT_EQ(log.errorCount(), 1) << ::testing::PrintToString(log.lines());
}

TEST_F(LevelTest, ASecondControllerRemovesItsObjectButTheFirstStaysRegistered) {
    // The extra text starts with a comma because it continues the scene's list of objects.
    loadLevel(1, R"(, { "name": "SecondController", "components": [ { "type": "gameController" } ] })");
    EXPECT_EQ(gameController::instance->gameObject().name(), "GameController");
    EXPECT_TRUE(GameObject::findAllByName("SecondController", true).empty());
}

TEST_F(LevelTest, MusicDucksForTwoGameSeconds) {
    startLevel(1);
    gc().soundLow();
    // The music's own volume is 0.8, as the last check shows, and a quarter of it is 0.2.
    EXPECT_FLOAT_EQ(gc().bgSound->volume(), 0.2f);
    gameSeconds(1.9);
    EXPECT_FLOAT_EQ(gc().bgSound->volume(), 0.2f);
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(gc().bgSound->volume(), 0.8f);
}

TEST_F(LevelTest, SetPositionMovesThePlayerOntoTheTransform) {
    startLevel(1);
    GameObject& spot = GameObject::create("Spot");
    spot.transform().setPosition({4.f, 0.f, -2.f});
    auto log = Log::capture();
    gc().setPosition(&spot.transform());
    EXPECT_TRUE(log.contains("I setPosSpot"));
    EXPECT_EQ(obj("Player").transform().position(), glm::vec3(4.f, 0.f, -2.f));
    // A missing transform is logged as an error and leaves the player where it is.
    gc().setPosition(nullptr);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(LevelTest, BestDistanceNames) {
    struct Case {
        float d;
        const char* name;
    };
    // The values sit on both sides of the limits: 99.9 has no name and 100 has one; 4998 floors to
    // 9 steps of 500 and gives 4500, while 4999 already gets the top name.
    const Case cases[] = {{99.9f, ""},
                          {100.f, "mode_2_highScore_100"},
                          {499.f, "mode_2_highScore_100"},
                          {499.5f, "mode_2_highScore_0"},
                          {500.f, "mode_2_highScore_500"},
                          {999.f, "mode_2_highScore_500"},
                          {4998.f, "mode_2_highScore_4500"},
                          {4999.f, "mode_2_highScore_5000"},
                          {12000.f, "mode_2_highScore_5000"}};
    for (const Case& c : cases) EXPECT_EQ(gameController::highScoreEventName(2, c.d), c.name) << c.d;
}

TEST_F(LevelTest, TheBestDistanceIsKeptOnlyWhenBeaten) {
    // Item 2 is mode 3, which is why the best distance is read under 3 below.
    playerProgress::setCurrentITEM(2);
    startLevel(1);
    float distance = 650.f;
    // The link reads the local variable by reference, so assigning to it changes the next reading.
    // It also means the link must be gone before the variable is, which the reset below sees to.
    levelLinks::tankRun() = tankRunLink{[&distance] { return distance; }, nullptr};
    auto log = Log::capture();
    gc().highScores1();
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(3), 650.f);
    EXPECT_TRUE(log.contains("I mode_3_highScore_500"));
    // A shorter run leaves the best at 650 but is still logged under its own distance.
    distance = 120.f;
    gc().highScores1();
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(3), 650.f);
    EXPECT_TRUE(log.contains("I mode_3_highScore_100"));

    // Without a tank run there is nothing to record.
    levelLinks::tankRun().reset();
    gc().highScores1();
    // Still the two lines of the earlier calls: the third one returned before logging.
    EXPECT_EQ(log.lines().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The continue offer

class ContinueOffer : public LevelTest {
protected:
    // Leaves each test with the offer just opened: the level counts as over, but no session has
    // been closed.
    void SetUp() override {
        LevelTest::SetUp();
        startLevel(1);
        gc().LevelFailed_watchVideo();
    }
};

TEST_F(ContinueOffer, CountsDownInRealSecondsWhileTimeIsAlmostStopped) {
    EXPECT_EQ(activePanel(), 4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.002f);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_TRUE(gc().watchVideo);
    EXPECT_FALSE(obj("HUD").activeSelf());
    // Holds the text shown at once, then one reading after each of five real seconds, which makes
    // six values.
    std::vector<std::string> shown{text("Countdown")};
    for (int s = 0; s < 5; ++s) {
        realSeconds(1.0);
        shown.push_back(text("Countdown"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(activePanel(), 4);
    // The panel is still up at 0 and the offer alone closes no session.
    EXPECT_EQ(playerProgress::getSession(1), 0);

    // Waited out: the final fail, with the score panel.
    realSeconds(1.1);
    EXPECT_EQ(activePanel(), 2);
    EXPECT_EQ(playerProgress::getSession(1), 1);
    EXPECT_EQ(ads->count(PlaceholderName::GamePlayComplete), 1);
    EXPECT_FALSE(gc().bgSound->isPlaying());
}

TEST_F(ContinueOffer, ARewardResumesTheLevelWithAFullTank) {
    // The state an empty, reported tank would have. The fixture opens the offer directly, so it
    // has to be set by hand.
    fuelHandling::instance->currentfuel = -0.01f;
    fuelHandling::instance->once = true;
    // Taken beforehand, because the count is shared and other tests may have raised it.
    const int vibrations = Handheld::vibrationCount();
    bool tankResumed = false;
    levelLinks::tankRun() = tankRunLink{[] { return 0.f; }, [&tankResumed] { tankResumed = true; }};

    realSeconds(2.0);
    gc().watchVideoTime();
    EXPECT_TRUE(ui().watchVideoBool);
    EXPECT_EQ(ads->rewarded, std::vector<PlaceholderName>{PlaceholderName::RewardedLocation1});

    ads->reward("skipped");
    EXPECT_EQ(activePanel(), 4) << "only a completed video counts";

    ads->reward();
    EXPECT_EQ(activePanel(), -1);
    EXPECT_TRUE(obj("HUD").activeSelf());
    EXPECT_FALSE(gameController::GamePlayOver);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(fuelHandling::instance->currentfuel, 1.f);
    EXPECT_FALSE(fuelHandling::instance->once);
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 1);
    EXPECT_TRUE(gc().bgSound->isPlaying());
    EXPECT_TRUE(tankResumed);

    // The countdown running out later leaves the resumed level alone.
    realSeconds(6.0);
    EXPECT_FALSE(gameController::GamePlayOver);
    EXPECT_EQ(playerProgress::getSession(1), 0);

    // The offer is made once per level: the next expiry is the final fail.
    gc().LevelFailed_watchVideo();
    // watchVideo survived the resume, so this call skips panel 4 and goes straight to the score
    // fail.
    EXPECT_EQ(activePanel(), 2);
    EXPECT_EQ(playerProgress::getSession(1), 1);
}

TEST_F(ContinueOffer, DecliningFailsOnceEvenWhenTheCountdownEndsAfterwards) {
    realSeconds(1.0);
    gc().watchVideoCancelButton();
    EXPECT_EQ(activePanel(), 2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(playerProgress::getSession(1), 1);
    // Runs well past the five-second countdown; with the offer already closed, its end must add no
    // second session.
    realSeconds(7.0);
    EXPECT_EQ(playerProgress::getSession(1), 1);
    EXPECT_EQ(ads->count(PlaceholderName::GamePlayComplete), 1);
}

TEST_F(ContinueOffer, ARewardAfterTheOfferClosedIsIgnored) {
    gc().watchVideoTime();
    gc().watchVideoCancelButton();
    // The controller still exists here, so it is the closed offer alone that turns the reward
    // away.
    ads->reward();
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 2);
}

TEST_F(ContinueOffer, ARewardAfterTheSceneIsGoneIsIgnored) {
    gc().watchVideoTime();
    // Copied out first, so that it can be called once the scene and its controller are gone.
    OnRewardedComplete callback = ads->callback;
    engine.scenes().loadSceneTextNow(R"({ "name": "menu", "objects": [] })");
    // The callback holds a handle to the controller, which is empty by now, so it returns without
    // touching the level.
    callback(kRewardedAdState, kRewardedAdTag);
    EXPECT_FALSE(gameController::instance);
}

TEST_F(ContinueOffer, TheFinalFailBanksTheSessionCashAndShowsTheTankScore) {
    // Counted for this session only; the stored 120 at the end shows that the score fail banked
    // it.
    cashHandler::instance->addCash(120);
    // The panel cuts the distance to whole metres, 123, while the store keeps 123.9.
    levelLinks::tankRun() = tankRunLink{[] { return 123.9f; }, nullptr};
    gc().watchVideoCancelButton();
    EXPECT_EQ(text("Coll1"), "Distance Covered: 123m");
    EXPECT_EQ(text("Coll2"), "Best Distance Covered: 123m");
    EXPECT_EQ(text("Coll3"), "Coins: 120");
    EXPECT_EQ(playerProgress::getCash(), 120);
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(1), 123.9f);
}

}  // namespace
}  // namespace cf
