/*
 * Runs a doorOpener on a player through simulated frames and checks how it swings one door leaf
 * open and shut. The fixture stands the player just in front of the leaf, and each test then lets
 * frames or game seconds pass before it reads the door's yaw and the handler's state. Two tests
 * move the player ten units back, so that one swing can be watched without the probe taking the
 * door again.
 */
#include "game/actors/doorOpener.h"

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "game/actors/actorsTesting.h"

namespace cf {
namespace {

constexpr int kDoorLayer = 8;

class DoorTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        player = &GameObject::create("Player");
        player->transform().setPosition({0, 1, 0});
        player->addComponent<CharacterController>();
        handler = player->addComponent<doorOpener>();
        // The field is a bit mask rather than a layer number, hence the shift.
        handler->layerD = 1 << kDoorLayer;
        // A door leaf just within the probe, closed at a yaw of 10 degrees.
        door = &wall("Door", {0, 1, 1.f}, {1, 2, 0.1f}, kDoorLayer);
        door->transform().setLocalEulerAngles({0, 10, 0});
    }
    float doorYaw() const { return door->transform().localEulerAngles().y; }

    GameObject* player = nullptr;
    doorOpener* handler = nullptr;
    GameObject* door = nullptr;
};

TEST_F(DoorTest, FacingADoorSwingsItOpenOverSeventySixFrames) {
    Log::Capture log;
    ticks(2);  // the door joins the physics world at the first physics step
    EXPECT_TRUE(log.contains("I DoorSwitch"));
    EXPECT_EQ(handler->currentDoorZ.get(), &door->transform());
    EXPECT_TRUE(handler->opening());
    EXPECT_FALSE(handler->opendoorCALL);
    EXPECT_EQ(handler->openAngle, glm::vec3(0, 80, 0));
    EXPECT_EQ(handler->startAngle, glm::vec3(0, 0, 0));

    player->transform().setPosition({0, 1, -10});  // walk away: the swing carries on
    ticks(75);
    // The swing covers 98.8 % of the 70 degrees between 10 and 80, so it ends near 79.16.
    EXPECT_NEAR(doorYaw(), 10.f + 70.f * 0.988f, 0.01f);
    EXPECT_TRUE(handler->opening());
    ticks(1);
    EXPECT_FALSE(handler->opening());
    EXPECT_TRUE(handler->opendoorCALL);
    EXPECT_FALSE(handler->currentDoorZ);
    int switches = 0;
    // Counts exact matches, one per line, to show that the whole swing logged a single switch.
    for (const std::string& l : log.lines()) switches += l == "I DoorSwitch";
    EXPECT_EQ(switches, 1);
}

TEST_F(DoorTest, KeepingOnFacingTheDoorClosesTheRemainingGap) {
    ticks(79);  // first swing done, the probe takes the door again
    EXPECT_TRUE(handler->opening());
    ticks(80);
    // A second swing covering the same share of the 0.84 degrees left would end about 0.01 short,
    // inside the tolerance.
    EXPECT_NEAR(doorYaw(), 80.f, 0.05f);
}

TEST_F(DoorTest, DoorsOffTheDoorLayersAreLeftAlone) {
    door->setLayer(0);
    Log::Capture log;
    ticks(10);
    EXPECT_FALSE(handler->currentDoorZ);
    EXPECT_FALSE(log.contains("I DoorSwitch"));
    EXPECT_NEAR(doorYaw(), 10.f, 1e-3f);
}

TEST_F(DoorTest, RecoverClosesTheDoorAfterADelayForThreeSeconds) {
    ticks(2);
    player->transform().setPosition({0, 1, -10});
    // Longer than the swing lasts, so the yaw read next is at rest.
    ticks(80);
    const float opened = doorYaw();
    handler->recover_1(&door->transform());
    // 5.4 s and then 5.6 s bracket the moment the closing begins.
    gameSeconds(5.4);
    EXPECT_FALSE(handler->closing());
    EXPECT_FLOAT_EQ(doorYaw(), opened);
    gameSeconds(0.2);
    EXPECT_TRUE(handler->closing());
    gameSeconds(1.0);
    const float partWay = doorYaw();
    EXPECT_LT(partWay, opened);
    EXPECT_GT(partWay, 10.f);
    // Now 8.7 s after the call, at least 3.1 s into the closing.
    gameSeconds(2.1);
    EXPECT_FALSE(handler->closing()) << "closing lasts 3 s at most";
    const float closedAt = doorYaw();
    EXPECT_LT(closedAt, partWay);
    ticks(10);
    EXPECT_FLOAT_EQ(doorYaw(), closedAt);
}

TEST_F(DoorTest, ADoorGoneBeforeItsClosingIsSkipped) {
    ticks(2);
    handler->recover_1(&door->transform());
    // Destroyed while its closing is still waiting out the delay.
    GameObject::destroy(*door);
    gameSeconds(6.0);
    EXPECT_FALSE(handler->closing());
    handler->recover_1(nullptr);
    gameSeconds(6.0);
    EXPECT_FALSE(handler->closing());
}

}  // namespace
}  // namespace cf
