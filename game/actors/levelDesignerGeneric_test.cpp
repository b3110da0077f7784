/*
 * Runs the level table against a real timeController and the stored current level. Each test
 * stores a level, builds a three-row table through table(), runs a frame so that start() executes,
 * and then checks the timer, the log or the row read back. The loops close the timer or destroy
 * the table between rounds, so that one level's result does not leak into the next.
 */
#include "game/actors/levelDesignerGeneric.h"

#include <gtest/gtest.h>

#include "game/actors/actorsTesting.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

class GenericLevelTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        GameObject& t = GameObject::create("Timer");
        timer = t.addComponent<timeController>();
    }
    levelDesignerGeneric& table(bool forced = false, int forcedLevel = 1) {
        GameObject& go = GameObject::create("LevelTable");
        // Kept inactive while the fields are filled in: awake() reads zOpt and zOpt_i, so it must
        // not run before they are set.
        go.setActive(false);
        auto* d = go.addComponent<levelDesignerGeneric>();
        // Row 2 carries a time with useTime off and row 3 a limit of 0 with it on, so the flag,
        // not the number, must decide.
        d->levelData = {{true, 45, 0, 0.f}, {false, 99, 0, 0.f}, {true, 0, 3, 1.5f}};
        d->zOpt = forced;
        d->zOpt_i = forcedLevel;
        go.setActive(true);
        return *d;
    }
    timeController* timer = nullptr;
};

TEST_F(GenericLevelTest, TheTimerStartsOnlyForARowWithATimeLimit) {
    struct Row {
        int level;
        bool counting;
        float time;
    } rows[] = {{1, true, 45.f}, {2, false, 100.f}, {3, true, 0.f}};
    for (const Row& r : rows) {
        timer->closeTimerLevel();
        // A marker value: level 2 must leave it at 100, while levels 1 and 3 replace it with 45
        // and 0.
        timeController::time = 100.f;
        playerProgress::setCurrentLevel(1, r.level);
        Log::Capture log;
        levelDesignerGeneric& d = table();
        EXPECT_EQ(levelDesignerGeneric::instance.get(), &d);
        frame();
        EXPECT_TRUE(log.contains("I levNo:  " + std::to_string(r.level)));
        EXPECT_EQ(timer->start, r.counting) << "level " << r.level;
        EXPECT_FLOAT_EQ(timeController::time, r.time);
        EXPECT_EQ(d.getCurrentInfo().time, d.levelData[static_cast<size_t>(r.level - 1)].time);
        GameObject::destroy(d.gameObject());
        frame();
    }
}

// A stored level below 1 is no level at all: it reads as level 1 (with the store's error line)
// and level 1 plays.
TEST_F(GenericLevelTest, AStoredLevelBelowOneReadsAsLevelOne) {
    for (int level : {0, -2}) {
        timer->closeTimerLevel();
        playerProgress::setCurrentLevel(1, level);
        Log::Capture log;
        levelDesignerGeneric& d = table();
        frame();
        EXPECT_EQ(d.currentLevel(), 1) << level;
        // The single error is the store's own; levelNo is then 1, which has a row, so start() adds
        // none.
        EXPECT_EQ(log.errorCount(), 1) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(timer->start) << level;
        GameObject::destroy(d.gameObject());
        frame();
    }
}

TEST_F(GenericLevelTest, TheDevelopmentSwitchForcesTheCurrentLevel) {
    playerProgress::setCurrentLevel(1, 1);
    levelDesignerGeneric& d = table(true, 3);
    // Checked before any frame, so the write can only come from awake().
    EXPECT_EQ(playerProgress::getCurrentLevel(1), 3) << "written at creation";
    frame();
    EXPECT_EQ(d.currentLevel(), 3);
    EXPECT_EQ(d.getCurrentInfo().health, 3);
    EXPECT_FLOAT_EQ(d.getCurrentInfo().speed, 1.5f);
}

TEST_F(GenericLevelTest, ALevelWithoutARowIsAConfigurationErrorAndStartsNothing) {
    // With three rows, 4 is the first level past the end and 9 lies well beyond it.
    for (int level : {4, 9}) {
        playerProgress::setCurrentLevel(1, level);
        Log::Capture log;
        levelDesignerGeneric& d = table();
        frame();
        EXPECT_EQ(log.errorCount(), 1) << level;
        EXPECT_FALSE(timer->start);
        EXPECT_FALSE(d.getCurrentInfo().useTime);
        EXPECT_EQ(d.getCurrentInfo().time, 0);
        GameObject::destroy(d.gameObject());
        frame();
    }
}

}  // namespace
}  // namespace cf
