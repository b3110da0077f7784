/*
 * Opens real bike levels with playBikes and checks what each level's table row leads to: a running
 * or idle timer, the row that current() hands out, and the error lines when there is no row. The
 * timer cases come from a parameter list, so each level is reported as a test of its own.
 */
#include "game/modes/levelDesignBikes.h"

#include "game/modes/bikesTesting.h"
#include "game/progress/gameGlobals.h"

namespace cf::biketest {
namespace {

struct TimerCase {
    int level;
    bool timed;
    float time;
};

class BikeLevelTimerTest : public BikeTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(BikeLevelTimerTest, ATimedLevelStartsTheTimerWithItsLimitAnUntimedOneLeavesItIdle) {
    const TimerCase& c = GetParam();
    playBikes(c.level);
    EXPECT_EQ(timeController::instance->start, c.timed);
    EXPECT_EQ(obj("TimerUI").activeSelf(), c.timed);
    if (c.timed) {
        // Level 2 starts at 32, so after one game second the clock must read about 31: it runs and
        // is not merely set.
        gameSeconds(1.0);
        EXPECT_NEAR(timeController::time, c.time - 1.f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BikeLevelTimerTest,
                         ::testing::Values(TimerCase{1, false, 0}, TimerCase{2, true, 32}, TimerCase{9, false, 0},
                                           TimerCase{10, true, 40}));

TEST_F(BikeTest, TheCurrentRowFollowsTheStoredLevel) {
    playBikes(6);
    const levelDesignBikes& table = *obj("BikeLevels").getComponent<levelDesignBikes>();
    const levelDesignBikes::ld_data* row = table.current();
    // The checks below read through the pointer, so a missing row has to end the test here.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->health, 2);
    EXPECT_FLOAT_EQ(row->speed, 9.f);
    EXPECT_TRUE(row->useTime);
    EXPECT_EQ(row->time, 36);
}

TEST_F(BikeTest, ALevelWithoutARowIsAConfigurationErrorAndPlacesNoEnemy) {
    // A game of twelve levels whose bike table stops at ten: level 11 is a level, but no row.
    const int levels = gameGlobals::totalLevels;
    gameGlobals::totalLevels = 12;
    auto log = Log::capture();
    playBikes(11);
    // The total is shared by the whole program, so it goes back before the first check.
    gameGlobals::totalLevels = levels;
    EXPECT_TRUE(log.contains("E levelDesignBikes: level 11 has no row (the table has 10)"));
    EXPECT_TRUE(log.contains("E controllerBikes: no level table row for level 11; no enemies placed"));
    EXPECT_FALSE(timeController::instance->start);
    EXPECT_FALSE(enemyObject(0).activeSelf());
    EXPECT_FALSE(enemyObject(1).activeSelf());
}

}  // namespace
}  // namespace cf::biketest
