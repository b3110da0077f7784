/*
 * Checks the traffic car's motion by running frames, and its reaction to fire by calling the
 * trigger handler directly. The hit report is observed through the hook in missionLinks, which
 * stands in for a running tank run.
 */
#include <gmock/gmock.h>

#include "engine/physics/PhysicsTesting.h"
#include "game/missions/tankRunTrafficCar.h"
#include "game/missions/missionLinks.h"

namespace cf {
namespace {

using testing::makeBox;

class TankRunTrafficCarTest : public testing::EngineTest {
protected:
    // The links outlive a test, and a hook set here captures that test's locals by reference, so
    // it must be cleared before the next one.
    void TearDown() override { missionLinks::reset(); }
};

TEST_F(TankRunTrafficCarTest, DrivesAlongItsOwnForwardAxisAtItsSpeed) {
    GameObject& car = makeBox("Car", {1, 0, 2});
    car.transform().setEulerAngles({0, 90, 0});  // facing +X
    auto* drive = car.addComponent<tankRunTrafficCar>();
    EXPECT_FLOAT_EQ(drive->speed, 1.f);
    drive->speed = 5.f;
    // From x = 1 at 5 units per second, 100 steps of 0.01 s end at x = 6. The 0.06 tolerance
    // allows for just over one step of 0.05.
    frames(100, 0.01f);  // 1 s of game time
    const glm::vec3 p = car.transform().position();
    EXPECT_NEAR(p.x, 6.f, 0.06f);
    EXPECT_NEAR(p.y, 0.f, 1e-4f);
    EXPECT_NEAR(p.z, 2.f, 1e-4f);
}

TEST_F(TankRunTrafficCarTest, TheTanksFireWrecksItAndIsSpent) {
    GameObject& car = makeBox("Car", {0, 0, 0});
    auto* drive = car.addComponent<tankRunTrafficCar>();
    drive->speed = 0.f;
    int hits = 0;
    missionLinks::tankRun().trafficHit = [&](Transform& t, bool dontHurtMe) {
        ++hits;
        EXPECT_EQ(&t, &car.transform());
        EXPECT_TRUE(dontHurtMe);
    };
    GameObject& missile = makeBox("Missile", {0, 0, 10}, glm::vec3(0.2f));
    missile.setTag("Fire");
    GameObject& other = makeBox("Cone", {0, 0, 10}, glm::vec3(0.2f));
    // The untagged cone goes first, so the count of 0 shows that the tag decides.
    drive->onTriggerEnter(*other.getComponent<Collider>());
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(other.activeSelf());
    drive->onTriggerEnter(*missile.getComponent<Collider>());
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(missile.activeSelf());
}

TEST_F(TankRunTrafficCarTest, FireWithoutATankRunStillSpendsTheMissile) {
    GameObject& car = makeBox("Car", {0, 0, 0});
    auto* drive = car.addComponent<tankRunTrafficCar>();
    GameObject& missile = makeBox("Missile", {0, 0, 10}, glm::vec3(0.2f));
    missile.setTag("Fire");
    drive->onTriggerEnter(*missile.getComponent<Collider>());
    EXPECT_FALSE(missile.activeSelf());
}

}  // namespace
}  // namespace cf
