/*
 * Builds routes and pedestrians in code inside a loaded level and checks where each one stands,
 * which waypoint it heads for and what a hit does to it. pedestrian() returns a new citizen whose
 * fields a test can still change, because start() reads them only on the next frame. A pedestrian
 * moves on along its route only if it is also given to scheduler(), whose component checks the
 * arrivals.
 */
#include "game/missions/citizenWanders.h"

#include <set>

#include <glm/geometric.hpp>

#include "engine/motion/Animator.h"
#include "game/missions/stagingTesting.h"
#include "game/missions/pedestrianArrivalChecks.h"
#include "game/missions/pedestrianRoutes.h"

namespace cf {
namespace {

class PedestrianTest : public testing::StagingTest {
protected:
    void SetUp() override {
        StagingTest::SetUp();
        loadLevel(1);
        ui().OK_gameplayStart();
        ground();
        GameObject& routes = GameObject::create("Waypoints");
        routes.addComponent<pedestrianRoutes>();
        // Route 0: five points along x; route 1: a triangle.
        Transform* line = &GameObject::create("Line", &routes.transform()).transform();
        // The points stand at x = -8, -4, 0, 4 and 8, so neighbours are 4 units apart.
        for (int i = 0; i < 5; ++i) point("P" + std::to_string(i), {-8.f + 4.f * static_cast<float>(i), 0.f, 0.f}, line);
        Transform* loop = &GameObject::create("Loop", &routes.transform()).transform();
        point("T0", {0.f, 0.f, 6.f}, loop);
        point("T1", {6.f, 0.f, -3.f}, loop);
        point("T2", {-6.f, 0.f, -3.f}, loop);
        frames(1);
    }
    citizenWanders& pedestrian(int route, glm::vec3 at = {0.f, 0.f, -12.f}) {
        GameObject& go = GameObject::create("Citizen");
        go.setTag("citizen");
        go.transform().setPosition(at);
        // The animator and agent are in place before the first frame, since start() looks them up
        // once and keeps what it finds.
        go.addComponent<Animator>();
        go.addComponent<NavMeshAgent>();
        citizenWanders* c = go.addComponent<citizenWanders>();
        c->wayNum = route;
        return *c;
    }
    pedestrianArrivalChecks& scheduler(std::vector<citizenWanders*> list) {
        pedestrianArrivalChecks* u = GameObject::create("UpdateSaving").addComponent<pedestrianArrivalChecks>();
        for (citizenWanders* c : list) u->arrayCitizens.emplace_back(c);
        return *u;
    }
    static glm::vec3 waypoint(const citizenWanders& c, int k) { return c.tPoints->getChild(k)->position(); }
    // Leaves height out, so an agent standing slightly above or below a waypoint still counts as
    // being on it.
    static float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec3(a.x, 0, a.z), glm::vec3(b.x, 0, b.z)); }
};

TEST_F(PedestrianTest, ARandomStartPutsThePedestrianOnAWaypointHeadingForTheNext) {
    std::vector<citizenWanders*> all;
    // Four starts are possible, so 24 fair draws would practically never all agree, and the last
    // check can ask for more than one.
    for (int i = 0; i < 24; ++i) {
        citizenWanders& c = pedestrian(0);
        c.directFromPoint = true;
        all.push_back(&c);
    }
    frames(1);
    std::set<int> starts;
    for (citizenWanders* c : all) {
        ASSERT_GE(c->targetWaypoint(), 1);
        ASSERT_LE(c->targetWaypoint(), 4);
        // The target is one past the start, so subtracting 1 gives the waypoint it was put on.
        starts.insert(c->targetWaypoint() - 1);
        EXPECT_LT(flatDistance(c->transform().position(), waypoint(*c, c->targetWaypoint() - 1)), 0.05f);
        const NavMeshAgent& agent = *c->gameObject().getComponent<NavMeshAgent>();
        EXPECT_LT(flatDistance(agent.destination(), waypoint(*c, c->targetWaypoint())), 1e-4f);
    }
    EXPECT_GT(starts.size(), 1u) << "the start is drawn, not fixed";
}

TEST_F(PedestrianTest, AnAssignedStartOutsideTheRouteFallsBackToWaypointZero) {
    struct Case {
        int assignNum, index, standsOn;
    };
    // Each row holds the assigned number, the expected target and the waypoint stood on. The route
    // has waypoints 0 to 4, so 4 is the last valid number and 5 is just outside; 0 is a fallback
    // too, having no waypoint before it.
    const Case cases[] = {{2, 2, 1}, {4, 4, 3}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
    std::vector<citizenWanders*> all;
    for (const Case& k : cases) {
        citizenWanders& c = pedestrian(0);
        c.directFromPoint = true;
        c.assignWayNum = true;
        c.assignNum = k.assignNum;
        all.push_back(&c);
    }
    frames(1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].assignNum);
        EXPECT_EQ(all[i]->targetWaypoint(), cases[i].index);
        EXPECT_LT(flatDistance(all[i]->transform().position(), waypoint(*all[i], cases[i].standsOn)), 0.05f);
    }
}

TEST_F(PedestrianTest, SpeedsGoToTheAnimationAndTheAgent) {
    citizenWanders& c = pedestrian(0);
    c.Speed = 2.f;
    c.offsetToNav = 1.5f;
    frames(1);
    // The animation gets Speed less 0.03, so 2 becomes 1.97, while the agent gets 2 x 1.5 = 3.
    EXPECT_FLOAT_EQ(c.gameObject().getComponent<Animator>()->getFloat("Speed"), 1.97f);
    EXPECT_FLOAT_EQ(c.gameObject().getComponent<NavMeshAgent>()->speed, 3.f);
    EXPECT_EQ(c.targetWaypoint(), 0) << "without directFromPoint it walks from where it stands to waypoint 0";
}

TEST_F(PedestrianTest, RoutesLoopBackToTheFirstWaypoint) {
    citizenWanders& c = pedestrian(1);
    c.directFromPoint = true;
    c.assignWayNum = true;
    // Starts on waypoint 1 heading for 2, the last of the triangle, so the very first arrival has
    // to wrap to 0.
    c.assignNum = 2;
    c.Speed = 4.f;
    c.radDist = 0.5f;
    scheduler({&c});
    frames(1);
    std::vector<int> order{c.targetWaypoint()};
    // Once round the triangle is about 33.6 units, or some 8.4 s at speed 4. The limit of 1200
    // frames leaves ample room and keeps a stuck pedestrian from looping forever.
    for (int i = 0; i < 60 * 20 && order.size() < 4; ++i) {
        frames(1);
        if (c.targetWaypoint() != order.back()) order.push_back(c.targetWaypoint());
    }
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(PedestrianTest, OnlyTheSchedulersPedestriansTestTheirArrivalsAndOnlyEveryThirdFrame) {
    // Both begin 3 units from waypoint 0, on opposite sides, and differ only in being listed or
    // not.
    citizenWanders& listed = pedestrian(0, {-8.f, 0.f, 3.f});
    citizenWanders& unlisted = pedestrian(0, {-8.f, 0.f, -3.f});
    for (citizenWanders* c : {&listed, &unlisted}) c->Speed = 2.f;
    pedestrianArrivalChecks& u = scheduler({&listed});
    frames(2);
    gameSeconds(0.45);
    EXPECT_FALSE(u.started()) << "half a second before it starts";
    // Still the initial value, because UpdateInd() has not run yet.
    EXPECT_FLOAT_EQ(listed.lastDistance(), 0.f);
    gameSeconds(0.1);
    ASSERT_TRUE(u.started());
    int changes = 0;
    float last = listed.lastDistance();
    // Checks on every third frame make 10 in 30 frames. The pedestrian is walking, so each check
    // stores a new distance and the count is exact.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        if (listed.lastDistance() != last) ++changes;
        last = listed.lastDistance();
    }
    EXPECT_EQ(changes, 10);
    gameSeconds(2.0);
    EXPECT_GT(listed.targetWaypoint(), 0) << "the listed one moves on along its route";
    EXPECT_EQ(unlisted.targetWaypoint(), 0) << "the unlisted one never gets past its first destination";
    EXPECT_LT(flatDistance(unlisted.transform().position(), waypoint(unlisted, 0)), 0.3f);
}

TEST_F(PedestrianTest, APedestrianWithoutItsRouteStaysWhereItIs) {
    // Only routes 0 and 1 exist, so number 7 leaves it without a route and directFromPoint has
    // nowhere to put it.
    citizenWanders& c = pedestrian(7, {2.f, 0.f, 2.f});
    c.directFromPoint = true;
    scheduler({&c});
    gameSeconds(3.0);
    EXPECT_FALSE(c.tPoints);
    EXPECT_LT(flatDistance(c.transform().position(), {2.f, 0.f, 2.f}), 1e-4f);
}

TEST_F(PedestrianTest, BeingHitFreezesThePedestrianOnceAndFailsTheLevelLater) {
    citizenWanders& c = pedestrian(0);
    c.directFromPoint = true;
    scheduler({&c});
    gameSeconds(1.0);
    const glm::vec3 before = c.transform().position();
    c.gameObject().sendMessage("takar");
    // The second message must change nothing; the height check below would show 2 units if it did.
    c.gameObject().sendMessage("takar");
    EXPECT_TRUE(c.wasHit());
    EXPECT_NEAR(c.transform().position().y, before.y + 1.f, 1e-4f) << "lifted once";
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(c.gameObject().getComponent<NavMeshAgent>()->enabled());
    EXPECT_EQ(c.gameObject().getComponent<Animator>()->currentState(), "hit");
    const int heading = c.targetWaypoint();
    gameSeconds(1.4);
    EXPECT_FALSE(gameController::GamePlayOver);
    // The agent is off and the target is still far outside the arrival distance of 1.3, so the
    // arrival checks cannot move it on.
    EXPECT_EQ(c.targetWaypoint(), heading);
    // 1.4 s and then 0.2 s fall on either side of the 1.5 s delay.
    gameSeconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 3) << "the text fail panel";
    EXPECT_EQ(text("FailMessage"), "You killed a citizen!");
}

}  // namespace
}  // namespace cf
