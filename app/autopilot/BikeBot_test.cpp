#include "app/autopilot/BikeBot.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gmock/gmock.h>

#include "app/autopilot/BotTesting.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "game/modes/controllerBikes.h"
#include "game/play/gameUIController.h"
#include "game/progress/playerProgress.h"

namespace cf::autopilot {
namespace {

using testing::ScriptHands;

using bikes::Rider;

TEST(BikeBotAim, HeadsWhereTheRiderWillBe) {
    const glm::vec2 from{0.f, 0.f};
    // Standing still: straight at him.
    EXPECT_FLOAT_EQ(glm::length(bikes::intercept(from, 10.f, Rider{{0.f, 20.f}, {0.f, 0.f}}) - glm::vec2(0.f, 20.f)),
                    0.f);
    // Crossing at 5 m/s, 10 m ahead: he is met ahead of where he is now, as far from the bike
    // as the bike rides by the time he gets there.
    const Rider crossing{{0.f, 10.f}, {5.f, 0.f}};
    const float t = bikes::meetTime(from, 20.f, crossing);
    const glm::vec2 meet = bikes::intercept(from, 20.f, crossing);
    EXPECT_NEAR(meet.x, 5.f * t, 1e-3f);
    EXPECT_NEAR(glm::length(meet - from), 20.f * t, 1e-3f);
    // A slow bike still plans on getting up to speed.
    EXPECT_EQ(bikes::intercept(from, 0.f, crossing), bikes::intercept(from, bikes::kPlanningSpeed, crossing));
    // A far-off rider is led only so far: he rides loops, not straight lines.
    const glm::vec2 far = bikes::intercept(from, 20.f, Rider{{0.f, 300.f}, {8.f, 0.f}});
    EXPECT_LE(far.x, 16.f + 1e-3f);
    // One riding away faster than the bike goes is never met.
    EXPECT_GT(bikes::meetTime(from, 10.f, Rider{{0.f, 10.f}, {0.f, 30.f}}), 1e6f);
}

TEST(BikeBotAim, GoesForTheRiderItMeetsSoonest) {
    const std::vector<Rider> riders = {{{0.f, 60.f}, {0.f, 0.f}}, {{0.f, 40.f}, {0.f, 12.f}}, {{30.f, 0.f}, {0.f, 0.f}}};
    EXPECT_EQ(bikes::nearest({0.f, 0.f}, 14.f, riders), 2);
    // The second one rides away from the bike: nearer now, but met later than the first.
    EXPECT_EQ(bikes::nearest({0.f, 0.f}, 14.f, {riders[0], riders[1]}), 0);
    EXPECT_EQ(bikes::nearest({0.f, 0.f}, 14.f, {}), -1);
}

TEST(BikeBotRide, FullThrottleWhenLinedUpAndSlowForATightTurn) {
    const glm::vec2 pos{0.f, 0.f}, north{0.f, 1.f};
    const bikes::Controls ahead = bikes::rideAt(pos, north, 15.f, {0.f, 50.f});
    EXPECT_FLOAT_EQ(ahead.steer, 0.f);
    EXPECT_FLOAT_EQ(ahead.throttle, 1.f);
    // To the right (+x): steer right; a target behind at speed: brake to come round.
    const bikes::Controls right = bikes::rideAt(pos, north, 5.f, {50.f, 10.f});
    EXPECT_FLOAT_EQ(right.steer, 1.f);
    EXPECT_GT(right.throttle, 0.f);
    const bikes::Controls behind = bikes::rideAt(pos, north, 15.f, {-5.f, -40.f});
    EXPECT_FLOAT_EQ(behind.steer, -1.f);
    EXPECT_LT(behind.throttle, 0.f);
}

class BikeBotRides : public testing::BotSceneTest {
protected:

    // Game seconds until every rider of the level is down (or `limit` if they are not).
    double play(int level, bool withBot, double limit) {
        playerProgress::setOpenLevels(10);
        playerProgress::setCurrentLevel(1, level);
        engine_.scenes().loadSceneFileNow("scenes/3_gameplay_bikes.json");
        for (int i = 0; i < 3; ++i) engine_.tick(1.f / 60.f);
        gameUIController::instance->OK_gameplayStart();
        ScriptHands hands(*input_);
        Frame frame{engine_, hands, level};
        auto bot = makeBikeBot();
        bot->begin(frame);
        const int riders = level <= controllerBikes::kLastSingleEnemyLevel ? 1 : 2;
        double t = 0.0;
        for (; t < limit && controllerBikes::instance && controllerBikes::instance->enemiesDown() < riders;
             t += 1.0 / 60.0) {
            frame.levelTime = t;
            if (withBot) bot->play(frame);
            engine_.tick(1.f / 60.f);
        }
        if (withBot) bot->play(frame);  // it sees the last bar go
        bot->end(frame);
        summary_ = bot->summary();
        progress_ = bot->progress();
        return t;
    }

    std::string summary_, progress_;
};

TEST_F(BikeBotRides, BringsDownTheOnlyRiderOfALevel) {
    EXPECT_GE(play(1, false, 60.0), 60.0) << "nobody at the controls: the rider rides on";
    const double t = play(3, true, 300.0);
    EXPECT_LT(t, 300.0) << progress_;
    EXPECT_THAT(summary_, ::testing::StartsWith("hits 6 ")) << "health 2 takes six rams";
}

TEST_F(BikeBotRides, BringsDownBothRidersOfATwoRiderLevel) {
    const double t = play(9, true, 300.0);
    EXPECT_LT(t, 300.0) << progress_;
    EXPECT_THAT(summary_, ::testing::StartsWith("hits 12 "));
    EXPECT_EQ(controllerBikes::instance->enemiesDown(), 2);
}

}  // namespace
}  // namespace cf::autopilot
