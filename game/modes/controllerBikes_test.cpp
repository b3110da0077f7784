/*
 * Plays bike levels and checks what each one sets up, when it passes and how a broken scene is
 * reported. The level tests begin with playBikes, hit enemies through hitTimes or bump, move the
 * clock with gameSeconds, then read the counter, the enemies and the static
 * gameController::GamePlayOver. The configuration tests load the level, remove objects and call
 * setLevel again by hand, so its error reaches a log that is already being captured.
 */
#include "game/modes/controllerBikes.h"

#include <set>

#include <glm/geometric.hpp>

#include "game/modes/bikesTesting.h"

namespace cf::biketest {
namespace {

class SingleEnemyLevelTest : public BikeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SingleEnemyLevelTest, OneEnemyRidesThePathOfTheLevelWithTheLevelsSpeedAndHealth) {
    const int level = GetParam();
    playBikes(level);
    EXPECT_EQ(counter(), "0/1");
    ASSERT_TRUE(enemyObject(0).activeSelf());
    EXPECT_FALSE(enemyObject(1).activeSelf());
    EXPECT_EQ(pathOf(0), level - 1);
    EXPECT_FLOAT_EQ(follower(0).speed, static_cast<float>(3 + level));
    // Levels 1 to 5 expect 1 health and levels 6 to 8 expect 2, so both sides of the step at 5 are
    // covered by the range below.
    const float health = level <= 5 ? 1.f : 2.f;
    EXPECT_FLOAT_EQ(enemy(0).totalHealth, health);
    EXPECT_FLOAT_EQ(enemy(0).currentHealth, health);

    const glm::vec3 from = enemyObject(0).transform().position();
    EXPECT_LT(glm::distance(from, glm::vec3((level - 1) * 100, 0, 0)), 1.f) << "it starts on its path";
    gameSeconds(1.0);
    EXPECT_NEAR(enemyObject(0).transform().position().z - from.z, 3.f + static_cast<float>(level), 0.3f)
        << "and rides it at the level's speed";
}

INSTANTIATE_TEST_SUITE_P(Levels1To8, SingleEnemyLevelTest, ::testing::Range(1, 9));

TEST_F(BikeTest, FromLevel9TwoEnemiesRideOnePathFromEachHalfOfTheSet) {
    std::set<int> first, second;
    // Twelve rounds alternate between levels 9 and 10. If the four paths of a half are equally
    // likely, all twelve draws agree only once in 4^11, about four million runs.
    for (int round = 0; round < 12; ++round) {
        playBikes(round % 2 == 0 ? 9 : 10);
        EXPECT_EQ(counter(), "0/2");
        ASSERT_TRUE(enemyObject(0).activeSelf());
        ASSERT_TRUE(enemyObject(1).activeSelf());
        const int a = pathOf(0), b = pathOf(1);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 3);
        EXPECT_GE(b, 4);
        EXPECT_LE(b, 7);
        first.insert(a);
        second.insert(b);
        EXPECT_FLOAT_EQ(enemy(1).totalHealth, 2.f);
    }
    EXPECT_GE(first.size(), 2u) << "the paths are drawn, not fixed";
    EXPECT_GE(second.size(), 2u);
}

TEST_F(BikeTest, TheOnlyEnemyDownPassesTheLevelAfterASecondAndAHalf) {
    playBikes(3);
    const int cash = playerProgress::getCash();
    hitTimes(0, 3);
    EXPECT_TRUE(enemy(0).isDead);
    EXPECT_EQ(counter(), "1/1");
    EXPECT_EQ(controllerBikes::instance->enemiesDown(), 1);
    // The third hit came 1.1 s ago.
    gameSeconds(0.3);
    // 1.1 s plus 0.3 s makes 1.4 s, just short of the delay; the next 0.2 s makes 1.6 s, just past
    // it.
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 1);
    EXPECT_EQ(playerProgress::getCash(), cash + 500);
}

TEST_F(BikeTest, InATwoEnemyLevelTheFirstDownOnlyCountsAndTheSecondPasses) {
    playBikes(9);
    hitTimes(0, 6);
    ASSERT_TRUE(enemy(0).isDead);
    EXPECT_EQ(counter(), "1/2");
    gameSeconds(3.0);
    EXPECT_FALSE(gameController::GamePlayOver);
    EXPECT_FALSE(enemy(1).isDead);

    for (int k = 0; k < 6; ++k) {
        bump(1);
        // No wait follows the sixth bump, so the passing delay is measured from the end of this
        // loop.
        if (k < 5) gameSeconds(1.1);
    }
    ASSERT_TRUE(enemy(1).isDead);
    EXPECT_EQ(counter(), "2/2");
    gameSeconds(1.4);
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 1);
}

TEST_F(BikeTest, AMissingSecondEnemyIsAConfigurationError) {
    auto log = Log::capture();
    loadLevel(9, bikeObjects());
    GameObject::destroyImmediate(enemyObject(1));
    controllerBikes::instance->setLevel();
    EXPECT_TRUE(log.contains("E controllerBikes: enemy bike 1 is missing (Bikes has 1 children)"));
    EXPECT_EQ(counter(), "0/2");
    EXPECT_TRUE(enemyObject(0).activeSelf()) << "the first still rides";
}

TEST_F(BikeTest, TooFewPathsForALevelIsAConfigurationError) {
    auto log = Log::capture();
    loadLevel(2, bikeObjects());
    // Only Path0 survives, while level 2 wants path 1 (level - 1).
    for (int p = 1; p < 8; ++p) GameObject::destroyImmediate(obj("Path" + std::to_string(p)));
    // Switched off by hand, so the last check proves that setLevel did not switch the enemy on
    // without a path.
    enemyObject(0).setActive(false);
    controllerBikes::instance->setLevel();
    EXPECT_TRUE(log.contains("E controllerBikes: path 1 is missing (there are 1)"));
    EXPECT_FALSE(enemyObject(0).activeSelf());
}

}  // namespace
}  // namespace cf::biketest
