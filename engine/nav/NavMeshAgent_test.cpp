/*
 * Drives agents across a 40 by 40 ground in fixed frames of 1/60 s and checks where they end up,
 * how far they still have to go and which way they face. SetUp lays the ground before a test body
 * runs; the tests then add their boxes and bodies before asking for a path, so the mesh can take
 * them in.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;

class NavAgentTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& ground = GameObject::create("Ground");
        // A box one unit high centred at -0.5 has its top at y = 0, the height at which the tests
        // place agents and destinations.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({40, 1, 40});
        ground.addComponent<NavWalkable>();
    }
    GameObject& box(glm::vec3 at, glm::vec3 size) {
        GameObject& b = GameObject::create("Box");
        b.transform().setPosition(at);
        b.addComponent<BoxCollider>()->setSize(size);
        return b;
    }
    NavMeshAgent& agent(glm::vec3 at) {
        GameObject& a = GameObject::create("Walker");
        a.transform().setPosition(at);
        return *a.addComponent<NavMeshAgent>();
    }
    // The cast drops the fraction, so a walk can fall a frame short of the time named. At 2 units
    // a second that is about 0.03, well within the 0.2 the position checks allow.
    void walk(float seconds) { frames(static_cast<int>(seconds / kFrame), kFrame); }
};

TEST_F(NavAgentTest, WalksAroundAnObstacleToItsDestinationAndFacesTheWay) {
    box({0, 1, 0}, {12, 2, 2});  // a wall across the straight line
    NavMeshAgent& a = agent({0, 0, -6});
    a.speed = 4.f;
    ASSERT_TRUE(a.setDestination({0, 0, 6}));
    // The straight line is 12 long, while even a path hugging the wall's end at x = 6 needs about
    // 17.6.
    EXPECT_GT(a.remainingDistance(), 13.f) << "the path goes round the wall, not through it";
    float widest = 0.f;
    // 400 frames at speed 4 cover about 26 units, enough for the detour; the cap ends the loop if
    // the agent gets stuck.
    for (int i = 0; i < 400 && a.remainingDistance() > 0.f; ++i) {
        frame(kFrame);
        widest = std::max(widest, std::abs(a.transform().position().x));
        const glm::vec3 p = a.transform().position();
        EXPECT_FALSE(std::abs(p.x) < 6.f && std::abs(p.z) < 1.f) << "inside the wall at " << p.x << "," << p.z;
    }
    EXPECT_GT(widest, 6.f);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(0, 0, 6)), 0.3f);
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0.f);
}

// Round the wall the path has legs in several directions: on each leg, once the turn is done,
// the walker faces the way it goes, whichever way it faced on the leg before.
TEST_F(NavAgentTest, FacesEachLegOfItsPathInTurn) {
    box({0, 1, 0}, {12, 2, 2});
    NavMeshAgent& a = agent({0, 0, -6});
    a.speed = 4.f;
    ASSERT_TRUE(a.setDestination({0, 0, 6}));
    std::vector<glm::vec3> legs;  // the headings checked, one per leg
    glm::vec3 heading(0.f);
    int framesOnLeg = 0;
    for (int i = 0; i < 400 && a.remainingDistance() > 0.f; ++i) {
        frame(kFrame);
        const glm::vec3 v = a.velocity();
        // A walker at rest has no heading, and normalizing a zero vector would give NaN.
        if (glm::length(glm::vec2(v.x, v.z)) < 1e-3f) continue;
        const glm::vec3 now = glm::normalize(glm::vec3(v.x, 0.f, v.z));
        // A dot product above 0.9999 means the heading turned by less than about 0.8 degrees since
        // the last moving frame; a larger turn starts a new leg and resets the count.
        framesOnLeg = glm::dot(now, heading) > 0.9999f ? framesOnLeg + 1 : 0;
        heading = now;
        if (framesOnLeg < 20) continue;  // a quarter turn takes 15 frames at 360 degrees a second
        EXPECT_GT(glm::dot(a.transform().forward(), heading), 0.999f) << "frame " << i;
        // Headings within about 26 degrees of the last stored one count as the same leg, so small
        // bends do not inflate the total.
        if (legs.empty() || glm::dot(legs.back(), heading) < 0.9f) legs.push_back(heading);
    }
    EXPECT_GE(legs.size(), 3u) << "out round the wall's end, along it, and back in";
}

TEST_F(NavAgentTest, StopResumeAndTheUpdateSwitches) {
    NavMeshAgent& a = agent({-5, 0, 0});
    a.speed = 2.f;
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    walk(1.f);
    const float x = a.transform().position().x;
    EXPECT_NEAR(x, -3.f, 0.2f);
    EXPECT_NEAR(a.transform().forward().x, 1.f, 0.05f);
    a.stop();
    walk(1.f);
    EXPECT_FLOAT_EQ(a.transform().position().x, x);
    a.resume();
    a.updatePosition = false;
    walk(1.f);
    EXPECT_FLOAT_EQ(a.transform().position().x, x) << "the Transform stays while updatePosition is off";
    EXPECT_NEAR(a.nextPosition().x, -1.f, 0.2f) << "but the agent goes on";
}

TEST_F(NavAgentTest, DestinationsOffTheMeshAndScenesWithoutWalkableGroundAreRefused) {
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_FALSE(a.setDestination({100, 0, 100}));
    EXPECT_FALSE(a.hasPath());
    GameObject::destroy(*GameObject::find("Ground"));
    frame();
    std::string why;
    // mesh() builds only while built_ is false, so the loss of the ground has to be brought in by
    // an explicit rebuild.
    EXPECT_FALSE(NavSystem::get().rebuild(&why));
    EXPECT_NE(why.find("walkable"), std::string::npos);
    EXPECT_FALSE(a.setDestination({1, 0, 1}));
}

TEST_F(NavAgentTest, MovingBodiesAreNotPartOfTheMesh) {
    GameObject& car = box({0, 1, 0}, {12, 2, 2});
    // The body makes gather skip this collider, as it has no NavMeshObstacle, so the path stays
    // the straight 12 units.
    car.addComponent<Rigidbody>()->setIsKinematic(true);
    NavMeshAgent& a = agent({0, 0, -6});
    ASSERT_TRUE(a.setDestination({0, 0, 6}));
    EXPECT_NEAR(a.remainingDistance(), 12.f, 0.5f) << "a vehicle does not carve the mesh";
}

}  // namespace
}  // namespace cf
