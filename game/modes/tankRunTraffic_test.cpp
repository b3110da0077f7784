/*
 * Checks how far vehicles and pick-ups are sent ahead on the compact test run, whose totalDistance
 * is 50 and whose offset_ starts at 2. The fixture opens the run and then stops the traffic, so no
 * drift mixes with the jumps that the tests measure. The last test goes through missionLinks
 * instead of calling the traffic object directly.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class TrafficTest : public TankTest {
protected:
    void SetUp() override {
        TankTest::SetUp();
        openRun(0);
        // Frames have already run by now and may have moved the vehicles, so the tests compare
        // positions before and after a call, not with the scene's numbers.
        traffic().speed = 0.f;
    }
    glm::vec3 at(const std::string& name) { return vehicle(name).position(); }
};

TEST_F(TrafficTest, EachOrdinaryCarReUsedLandsAFifthFurtherAheadThanTheOneBefore) {
    std::vector<float> jumps;
    for (int i = 0; i < 4; ++i) {
        const float before = at("Car").z;
        traffic().re_use_vehicleA(vehicle("Car"));
        jumps.push_back(at("Car").z - before);
    }
    EXPECT_NEAR(jumps[0], 52.f, 1e-3f);  // totalDistance 50 + offset_ 2
    // The spacing grows after each jump: 52, 52.2, 52.4, 52.6, which leaves offset_ at 2 + 4 * 0.2
    // = 2.8.
    for (std::size_t i = 1; i < jumps.size(); ++i) EXPECT_NEAR(jumps[i] - jumps[i - 1], 0.2f, 1e-3f);
    EXPECT_NEAR(traffic().offset_, 2.8f, 1e-5f);
    EXPECT_FLOAT_EQ(at("Car").x, 0.f);  // it keeps its lane
}

TEST_F(TrafficTest, BigVehiclesAndPickUpsJumpByTheMultipliedSpacingWithoutWideningIt) {
    struct Case {
        std::string name;
        float mul;
    };
    // Bus is listed twice: had the earlier calls widened offset_, its second jump would miss 50 +
    // 2 * 3 = 56.
    for (const Case& c : std::vector<Case>{{"Bus", 2.3f}, {"Oil", 2.6f}, {"Nitro", 4.f}, {"Bus", 3.f}}) {
        const glm::vec3 before = at(c.name);
        traffic().re_use_vehicleB(vehicle(c.name), c.mul);
        EXPECT_NEAR(at(c.name).z - before.z, 50.f + 2.f * c.mul, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(at(c.name).x, before.x);
    }
    EXPECT_FLOAT_EQ(traffic().offset_, 2.f);
}

TEST_F(TrafficTest, AheadIsWhereTheTankFaces) {
    // A yaw of 90 degrees turns forward from +Z to +X, so the whole jump of 50 + 2 * 1 must show
    // in x.
    obj("Tank").transform().setEulerAngles({0, 90, 0});
    const glm::vec3 before = at("Bus");
    traffic().re_use_vehicleB(vehicle("Bus"), 1.f);
    EXPECT_NEAR(at("Bus").x - before.x, 52.f, 1e-3f);
    EXPECT_NEAR(at("Bus").z, before.z, 1e-3f);
}

TEST_F(TrafficTest, AWreckedCarLeavesAPooledPieceWhereItWasAndJumpsAhead) {
    const glm::vec3 was = at("Car");
    traffic().destructedVehicle(vehicle("Car"));
    GameObject& piece = obj("Piece0");
    EXPECT_TRUE(piece.activeSelf());
    EXPECT_NEAR(glm::distance(piece.transform().position(), was), 0.f, 1e-4f);
    EXPECT_NEAR(at("Car").z - was.z, 52.f, 1e-3f);
}

TEST_F(TrafficTest, TheDeadZoneAndTheTanksContactsReachTheRunThroughTheirLinks) {
    auto& links = missionLinks::tankRun();
    ASSERT_TRUE(links.reUseVehicleA && links.reUseVehicleB && links.flow && links.trafficCollision &&
                links.trafficHit && links.itemPicked);
    const float before = at("Car").z;
    links.reUseVehicleA(vehicle("Car"));
    EXPECT_NEAR(at("Car").z - before, 52.f, 1e-3f);
    links.trafficHit(vehicle("Bus"), true);
    EXPECT_EQ(cash(), 20.f);
    links.itemPicked(vehicle("Ammo"));
    EXPECT_EQ(run().totalBullets, 2);
}

}  // namespace
}  // namespace cf::tanktest
