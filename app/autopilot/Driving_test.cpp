#include "app/autopilot/Driving.h"

#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "app/autopilot/Walking.h"

namespace cf::autopilot {
namespace {

// Two avenues along z at x = 0 and x = 100, joined by streets along x at z = 0 and z = 100:
// a square block in the middle. Roads 10 m wide, the streets ending on the avenues' edges.
RoadGraph squareBlock() {
    return RoadGraph({
        RoadBox{{0.f, 50.f}, {10.f, 110.f}},
        RoadBox{{100.f, 50.f}, {10.f, 110.f}},
        RoadBox{{50.f, 0.f}, {90.f, 10.f}},
        RoadBox{{50.f, 100.f}, {90.f, 10.f}},
    });
}

float lengthOf(glm::vec2 from, const std::vector<glm::vec2>& path) {
    float total = 0.f;
    for (const glm::vec2& p : path) {
        total += std::hypot(p.x - from.x, p.y - from.y);
        from = p;
    }
    return total;
}

TEST(RoadGraph, JunctionsWhereStreetsEndOnTheAvenuesEdges) {
    EXPECT_EQ(squareBlock().nodeCount(), 4u + 8u) << "the four crossings, and the two ends of each road";
    EXPECT_TRUE(RoadGraph().empty());
}

TEST(RoadGraph, RoutesGoRoundTheBlockTheShortWay) {
    const RoadGraph roads = squareBlock();
    struct Case {
        glm::vec2 from, to;
        std::vector<glm::vec2> through;  // junctions the way must pass, in order
        float length;
    };
    const Case cases[] = {
        // Along one road: straight there.
        {{0.f, 20.f}, {0.f, 80.f}, {}, 60.f},
        // Opposite corners of the block: over one corner, 200 m either way.
        {{0.f, 0.f}, {100.f, 100.f}, {}, 200.f},
        // From the west avenue to the middle of the east one: over the nearer street.
        {{0.f, 30.f}, {100.f, 40.f}, {{0.f, 0.f}, {100.f, 0.f}}, 30.f + 100.f + 40.f},
        {{0.f, 70.f}, {100.f, 60.f}, {{0.f, 100.f}, {100.f, 100.f}}, 30.f + 100.f + 40.f},
        // A target inside the block: to the road point nearest it, then off the road.
        {{0.f, 50.f}, {60.f, 90.f}, {{0.f, 100.f}}, 50.f + 60.f + 10.f},
    };
    for (const Case& c : cases) {
        const std::vector<glm::vec2> path = roads.route(c.from, c.to);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), c.to);
        EXPECT_NEAR(lengthOf(c.from, path), c.length, 0.5f) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        std::size_t k = 0;
        for (const glm::vec2& p : path)
            if (k < c.through.size() && std::hypot(p.x - c.through[k].x, p.y - c.through[k].y) < 1.f) ++k;
        EXPECT_EQ(k, c.through.size()) << "the way passes the junctions in order";
    }
}

TEST(RoadGraph, WithoutRoadsTheWayIsStraight) {
    EXPECT_EQ(RoadGraph().route({0.f, 0.f}, {30.f, 40.f}), (std::vector<glm::vec2>{{30.f, 40.f}}));
}

TEST(Driver, SteersTowardsTheTargetAndSlowsForIt) {
    const glm::vec2 north{0.f, 1.f};
    EXPECT_FLOAT_EQ(Driver::steerToward(north, {0.f, 10.f}), 0.f);
    EXPECT_FLOAT_EQ(Driver::steerToward(north, {10.f, 0.f}), 1.f) << "a right angle to the right: full lock right (+x)";
    EXPECT_FLOAT_EQ(Driver::steerToward(north, {-10.f, -10.f}), -1.f);
    EXPECT_NEAR(Driver::steerToward(north, {std::tan(0.2618f), 1.f}), 0.5f, 1e-3f) << "15 degrees: half lock";

    EXPECT_FLOAT_EQ(Driver::approachSpeed(0.f, 6.f), 6.f);
    EXPECT_FLOAT_EQ(Driver::approachSpeed(-3.f, 0.f), 0.f) << "past the point: at the point's speed";
    EXPECT_NEAR(Driver::approachSpeed(10.f, 0.f), 10.f, 1e-4f) << "v^2 = 2 a d at 5 m/s^2";
}

TEST(Walking, TheStickFollowsTheCamerasHeading) {
    struct Case {
        float cameraYaw, bearing;
        Stick stick;
    };
    const Case cases[] = {
        {0.f, 0.f, {0.f, 1.f}},       // straight on
        {0.f, 90.f, {1.f, 1.f}},      // to the right of the camera's heading
        {0.f, -45.f, {-0.5f, 1.f}},
        {90.f, 90.f, {0.f, 1.f}},     // the camera turned with the walker
        {0.f, 180.f, {0.f, -1.f}},    // towards the camera
        {0.f, 135.f, {0.5f, -1.f}},   // pulled back, sideways turns round the other way
        {170.f, -170.f, {0.2222222f, 1.f}},  // across the +-180 seam
    };
    for (const Case& c : cases) {
        const Stick s = stickFor(c.cameraYaw, c.bearing);
        EXPECT_NEAR(s.horizontal, c.stick.horizontal, 1e-4f) << c.cameraYaw << " " << c.bearing;
        EXPECT_FLOAT_EQ(s.vertical, c.stick.vertical) << c.cameraYaw << " " << c.bearing;
    }
    EXPECT_FLOAT_EQ(headingOf({1.f, 0.f}), 90.f);
    EXPECT_FLOAT_EQ(headingOf({0.f, -1.f}), 180.f);
}

}  // namespace
}  // namespace cf::autopilot
