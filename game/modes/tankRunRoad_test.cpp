#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class RoadTest : public TankTest {
protected:
    void SetUp() override {
        TankTest::SetUp();
        openRun(0);
        road().speed = 0.f;  // the ring is checked where the scene put it
    }
    // Along the road itself: the root has already carried the ring a little way towards the tank.
    float segZ(int k) { return obj("Seg" + std::to_string(k)).transform().localPosition().z; }
    bool armed(int k) { return obj("Trig" + std::to_string(k)).activeSelf(); }
    void enter(int k) { road().flow(obj("Trig" + std::to_string(k)).transform()); }
};

TEST_F(RoadTest, EnteringASegmentPutsTheOneBehindAfterTheOneAhead) {
    // Segments 0, 1, 2 start at z 0, 10, 20 and are 10 long.
    enter(1);
    EXPECT_FLOAT_EQ(segZ(0), 30.f);  // after segment 2
    EXPECT_FALSE(armed(1));
    EXPECT_TRUE(armed(0));
    EXPECT_TRUE(armed(2));
    EXPECT_EQ(road().lastEntered(), 1);
    enter(2);
    EXPECT_FLOAT_EQ(segZ(1), 40.f);  // after segment 0
    EXPECT_TRUE(armed(1));
    EXPECT_FALSE(armed(2));
    enter(0);
    EXPECT_FLOAT_EQ(segZ(2), 50.f);  // the last one recycled after segment 1
    EXPECT_FLOAT_EQ(segZ(0), 30.f);
    EXPECT_FLOAT_EQ(segZ(1), 40.f);
}

TEST_F(RoadTest, AForeignTriggerReArmsEveryTriggerAndLeavesTheRoadWhereItIs) {
    enter(1);
    const std::vector<float> before = {segZ(0), segZ(1), segZ(2)};
    road().flow(obj("Tank").transform());
    EXPECT_EQ((std::vector<float>{segZ(0), segZ(1), segZ(2)}), before);
    EXPECT_TRUE(armed(0) && armed(1) && armed(2));
    EXPECT_EQ(road().lastEntered(), 1);
}

TEST_F(RoadTest, TheRoadMovesAlongItsDirectionAtItsSpeedBothWays) {
    for (bool forwardB : {false, true}) {
        openRun(0);
        road().speed = 6.f;
        road().forward_b = forwardB;
        road().start();  // the direction is taken when the road first runs
        const float z0 = obj("Road").transform().position().z;
        realSeconds(0.5);
        const float expected = (forwardB ? 1.f : -1.f) * 3.f;
        EXPECT_NEAR(obj("Road").transform().position().z - z0, expected, 0.05f) << forwardB;
    }
}

}  // namespace
}  // namespace cf::tanktest
