/*
 * Runs whole walks in a small scene and checks the trail by counting active footprints. The
 * fixture gives the component one guide at the origin, a pool of ten hidden footprints and a
 * template, and tests add what else they need. The expected numbers follow from one footprint
 * every 0.25 seconds and a guide speed of 3.5, with waits chosen to end between two footprints.
 */
#include "game/missions/footsteps_agent.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/missions/stagingTesting.h"

namespace cf {
namespace {

class FootstepsTest : public testing::StagingTest {
protected:
    void SetUp() override {
        StagingTest::SetUp();
        loadLevel(1);
        ui().OK_gameplayStart();
        ground();
        GameObject& go = GameObject::create("FootstepGuide");
        guideAgent = makeAgent("Guide", {0.f, 0.f, 0.f});
        guides = go.addComponent<footsteps_agent>();
        guides->listAgents.emplace_back(guideAgent);
        GameObject& bin = GameObject::create("Footprints");
        // Hidden at first, so the active children are exactly the footprints printed so far.
        for (int i = 0; i < 10; ++i) GameObject::create("Foot" + std::to_string(i), &bin.transform()).setActive(false);
        guides->binFoots = &bin.transform();
        GameObject& templ = GameObject::create("FootTemplate");
        templ.setActive(false);
        guides->footprintTemplate = &templ;
        frames(1);
    }
    NavMeshAgent* makeAgent(const std::string& name, glm::vec3 at) {
        GameObject& a = GameObject::create(name);
        a.transform().setPosition(at);
        return a.addComponent<NavMeshAgent>();
    }
    int activeFootprints() const {
        int n = 0;
        for (Transform* t : guides->binFoots->children()) n += t->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    int footprintCount() const { return guides->binFoots->childCount(); }

    footsteps_agent* guides = nullptr;
    NavMeshAgent* guideAgent = nullptr;
};

TEST_F(FootstepsTest, TheGuideIsTheCandidateNearestInHeight) {
    NavMeshAgent* floor0 = makeAgent("Floor0", {0.f, 0.f, 0.f});
    NavMeshAgent* floor10 = makeAgent("Floor10", {5.f, 10.f, 0.f});
    NavMeshAgent* alsoFloor10 = makeAgent("AlsoFloor10", {9.f, 10.f, 0.f});
    guides->listAgents = {Ref<NavMeshAgent>(floor0), Ref<NavMeshAgent>(floor10), Ref<NavMeshAgent>(alsoFloor10)};
    struct Case {
        float height;
        NavMeshAgent* chosen;
    };
    // At 5 both floors are 5 away and the first listed wins; the same rule keeps AlsoFloor10 from
    // being chosen. -999 lies 999 below the ground floor, just inside the limit, while 2000 is at
    // least 1990 from all three.
    const Case cases[] = {{6.f, floor10}, {4.f, floor0}, {5.f, floor0}, {12.f, floor10}, {-999.f, floor0}, {2000.f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(guides->chooseGuide({0.f, c.height, 0.f}), c.chosen);
    }
}

TEST_F(FootstepsTest, AWalkLeavesATrailThatGrowsThePoolWhenUsedUp) {
    guides->letsStart123(glm::vec3(-15.f, 0.f, 0.f), glm::vec3(15.f, 0.f, 0.f));
    EXPECT_EQ(guides->navAgent.get(), guideAgent);
    EXPECT_TRUE(guides->printing());
    // 2.6 seconds: the tenth footprint falls due at 2.5 and the eleventh at 2.75, so the pool is
    // exactly used up. Another 0.25 seconds passes the eleventh.
    gameSeconds(10 * 0.25 + 0.1);
    EXPECT_EQ(activeFootprints(), 10);
    EXPECT_EQ(footprintCount(), 10);
    gameSeconds(0.25);
    EXPECT_EQ(footprintCount(), 11) << "the 11th footprint is a new copy";
    EXPECT_EQ(activeFootprints(), 11);
    const Transform& newest = *guides->binFoots->getChild(10);
    // Since that footprint the guide can have gone about one interval at most, 3.5 times 0.25 or
    // 0.875 units, plus a margin.
    EXPECT_LT(glm::distance(newest.position(), guideAgent->transform().position()), 3.5f * 0.25f + 0.1f)
        << "printed where the guide was";
    // Expects at least 90 percent of full speed over 2.5 seconds: 7.875 units from -15, so past
    // -7.125.
    EXPECT_GT(guideAgent->transform().position().x, -15.f + 2.5f * 3.5f * 0.9f) << "the guide walks";
}

TEST_F(FootstepsTest, ANewStartFirstHidesTheWholeTrail) {
    guides->letsStart123(glm::vec3(-15.f, 0.f, 0.f), glm::vec3(15.f, 0.f, 0.f));
    // Six footprints fall due by 1.5 seconds and the seventh at 1.75.
    gameSeconds(1.6);
    ASSERT_EQ(activeFootprints(), 6);
    guides->letsStart123(glm::vec3(0.f, 0.f, -15.f), glm::vec3(0.f, 0.f, 15.f));
    EXPECT_EQ(activeFootprints(), 0);
    EXPECT_EQ(guides->nextFootprint(), 0);
    gameSeconds(0.3);
    EXPECT_EQ(activeFootprints(), 1) << "the pool is used again from its first footprint";
    EXPECT_TRUE(guides->binFoots->getChild(0)->gameObject().activeSelf());
}

TEST_F(FootstepsTest, AtTheDestinationTheGuideStopsAndTheTrailStays) {
    guides->letsStart123(glm::vec3(-4.f, 0.f, 0.f), glm::vec3(4.f, 0.f, 0.f));
    // From 8 units away the guide has 6.5 to go before it is within 1.5, about 1.9 seconds at 3.5.
    // The second wait shows that no footprint is added after arrival.
    gameSeconds(4.0);
    EXPECT_FALSE(guides->printing());
    EXPECT_TRUE(guideAgent->isStopped());
    EXPECT_LT(glm::distance(guideAgent->transform().position(), glm::vec3(4.f, 0.f, 0.f)), footsteps_agent::kArrivalDistance + 0.1f);
    const int trail = activeFootprints();
    EXPECT_GT(trail, 4);
    gameSeconds(2.0);
    EXPECT_EQ(activeFootprints(), trail);
    guides->undoAllFoots();
    EXPECT_EQ(activeFootprints(), 0);
}

TEST_F(FootstepsTest, UndoStopsTheGuideAndThePrinting) {
    guides->letsStart123(glm::vec3(-15.f, 0.f, 0.f), glm::vec3(15.f, 0.f, 0.f));
    gameSeconds(1.0);
    guides->undoAllFoots();
    EXPECT_FALSE(guides->printing());
    EXPECT_TRUE(guideAgent->isStopped());
    // The position is compared across a full second, so a guide that reports itself stopped but
    // still moves would fail.
    const glm::vec3 at = guideAgent->transform().position();
    gameSeconds(1.0);
    EXPECT_EQ(activeFootprints(), 0);
    EXPECT_LT(glm::distance(guideAgent->transform().position(), at), 1e-4f);
}

TEST_F(FootstepsTest, AStartFromTheScenesPointsRestoresTheTimeScaleAndLiftsTheGuide) {
    GameObject& from = point("From", {-6.f, 0.f, 2.f});
    GameObject& to = point("To", {6.f, 0.f, 2.f});
    guides->startPos = &from.transform();
    guides->endPos = &to.transform();
    // No guide has been chosen yet, so this speed is dropped and the guide keeps 3.5. The same
    // call after the start reaches it.
    guides->setSpeed(5.f);
    Time::setTimeScale(0.5f);
    guides->letsStart123();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(guideAgent->speed, 3.5f) << "the speed is set on the guide chosen then";
    guides->setSpeed(6.f);
    EXPECT_FLOAT_EQ(guideAgent->speed, 6.f);
    EXPECT_LT(glm::distance(guideAgent->destination(), to.transform().position()), 1e-4f);
    gameSeconds(3.0);
    EXPECT_FALSE(guides->printing()) << "arrived";
    EXPECT_LT(glm::distance(guideAgent->transform().position(), to.transform().position()), 1.6f);
}

TEST_F(FootstepsTest, AStartFromThePlayerGoesFromItsPositionPlusTheOffset) {
    GameObject& player = point("Walker", {-10.f, 0.f, -5.f});
    gameGlobals::currentPlayer = &player;
    // Placed away from the player, so the checks show that the player's position wins and that
    // this point is moved to -10 plus 1, or -9.
    GameObject& from = point("From", {0.f, 0.f, 0.f});
    guides->startPos = &from.transform();
    guides->offsetPlayerPosition = {1.f, 0.f, 0.f};
    guides->letsStart(glm::vec3(10.f, 0.f, -5.f));
    EXPECT_LT(glm::distance(from.transform().position(), glm::vec3(-9.f, 0.f, -5.f)), 1e-4f);
    EXPECT_LT(glm::distance(guideAgent->transform().position(), glm::vec3(-9.f, 0.f, -5.f)), 0.3f) << "on the mesh there";
    EXPECT_LT(glm::distance(guideAgent->destination(), glm::vec3(10.f, 0.f, -5.f)), 1e-4f);
    EXPECT_TRUE(guides->printing());
}

TEST_F(FootstepsTest, ADestinationByTransformTakesThePlayerAsStartOnceGameplayHasStarted) {
    // Held down first to show that the end point is set at once while the start point waits for
    // this flag.
    gameGlobals::GAMEPLAY_STARTED = false;
    GameObject& player = point("Walker", {-10.f, 0.f, -5.f});
    gameGlobals::currentPlayer = &player;
    GameObject& door = point("Door", {5.f, 0.f, 5.f});
    guides->goToThisTransform123(Ref<Transform>(&door.transform()));
    EXPECT_EQ(guides->endPos.get(), &door.transform());
    frames(3);
    EXPECT_FALSE(guides->startPos) << "waits for gameplay";
    gameGlobals::GAMEPLAY_STARTED = true;
    frames(2);
    EXPECT_EQ(guides->startPos.get(), &player.transform());
}

TEST_F(FootstepsTest, NoGuideInReachIsAnErrorLineAndNoWalk) {
    // An empty list makes `chooseGuide` return null, so the start logs one error and returns
    // before a footprint routine is launched.
    guides->listAgents.clear();
    auto log = Log::capture();
    guides->letsStart123(glm::vec3(-4.f, 0.f, 0.f), glm::vec3(4.f, 0.f, 0.f));
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(guides->printing());
    gameSeconds(1.0);
    EXPECT_EQ(activeFootprints(), 0);
}

}  // namespace
}  // namespace cf
