/*
 * Checks the vehicle's contact rules in two ways. The timed mission trigger and the sprite reset
 * run through real physics, with a ball moved by hand into and out of a zone. The other rules are
 * called directly with an object of the right tag, so they need no simulated contact. Every test
 * first calls drive(), which starts the mission and sets the `rules` and `player` pointers the
 * helpers use.
 */
#include <gmock/gmock.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/missions/missionsTesting.h"
#include "game/missions/playerTriggersCar.h"

namespace cf::missiontest {
namespace {

using ::testing::ElementsAre;

// Answers the run-over message the way a pedestrian does, counting it.
class TakarProbe : public Behaviour {
public:
    int hits = 0;
    void takar() { ++hits; }
    // The registered name has to match the message string that playerTriggersCar sends.
    static void reflect(Reflector<TakarProbe>& r) { r.method("takar", &TakarProbe::takar); }
};

// One car leg that targets P1, whose two sub-points let a test count several reports in a row.
const std::string kDriveToP1 = R"("transitions": [ { "plyState": "car", "playerIndex": 0, "trigger_go": { "ref": "p1" } } ])";

class PlayerTriggersCarTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        TypeRegistry::add<TakarProbe>("TakarProbe");
    }
    // The mission with a car leg through P1's two sub-points; the player's car is a kinematic
    // ball moved by hand, far from everything.
    void drive() {
        startMission(1, levelChild(0, kDriveToP1));
        GameObject& go = GameObject::create("PlayerCar");
        // Starts 200 units from the zone, so no stay time is gathered before a test asks for it.
        go.transform().setPosition(kAway);
        go.addComponent<SphereCollider>()->setRadius(0.5f);
        go.addComponent<Rigidbody>()->setIsKinematic(true);
        rules = go.addComponent<playerTriggersCar>();
        player = &go;
        GameObject& zone = GameObject::create("MissionZone");
        zone.setTag("trigger");
        zone.transform().setPosition({0, 0, 100});
        auto* box = zone.addComponent<BoxCollider>();
        box->setSize(glm::vec3(6.f));
        // A trigger volume reports contacts without pushing the ball.
        box->setIsTrigger(true);
    }
    void inZone() { player->transform().setPosition({0, 0, 100}); }
    void outOfZone() { player->transform().setPosition(kAway); }
    GameObject& tagged(const std::string& name, const std::string& tag) {
        GameObject& go = GameObject::create(name);
        go.setTag(tag);
        // Placed away from both the ball's resting point and the zone, so physics makes no contact
        // of its own and the direct call is the one that counts.
        go.transform().setPosition({-50, 0, -50});
        go.addComponent<BoxCollider>()->setIsTrigger(true);
        return go;
    }
    void enter(GameObject& go) { rules->onTriggerEnter(*go.getComponent<Collider>()); }
    // Fills in just the collider, which is enough for the rule to find the other object.
    void hit(GameObject& go) {
        Collision c;
        c.collider = go.getComponent<Collider>();
        rules->onCollisionEnter(c);
    }
    // Progress as one number: the sub-point reached, or 3 once the script has completed, so that a
    // finished script can't be mistaken for an earlier stage.
    int reports() { return script().completed() ? 3 : script().subPoint(); }

    static constexpr glm::vec3 kAway{0, 0, -100};
    playerTriggersCar* rules = nullptr;
    GameObject* player = nullptr;
};

TEST_F(PlayerTriggersCarTest, AMissionTriggerIsReportedOnlyAfterALongEnoughStay) {
    drive();
    EXPECT_FLOAT_EQ(rules->timeLimit, 2.6f);
    inZone();
    // Just short of the 2.6 s limit, so the timer is running but nothing is reported.
    gameSeconds(2.5);
    EXPECT_TRUE(rules->cantDamage);
    outOfZone();
    frames(3);
    EXPECT_FALSE(rules->cantDamage);
    EXPECT_FLOAT_EQ(rules->timex, 0.f);
    inZone();
    gameSeconds(2.5);
    outOfZone();
    frames(3);
    EXPECT_EQ(reports(), 0) << "two short stays never add up";

    inZone();
    // Passes the limit by about 0.1 s; the report resets the timer, which leaves roughly that much
    // on it.
    gameSeconds(2.7);
    EXPECT_EQ(reports(), 1);
    EXPECT_LT(rules->timex, 0.2f) << "the count starts again after a report";
    // About 0.1 s + 2.4 s = 2.5 s, still under the limit, so no second report is due yet.
    gameSeconds(2.4);
    EXPECT_EQ(reports(), 1);
    // Now about 2.9 s since the first report, so the second has come without the vehicle leaving
    // the zone.
    gameSeconds(0.4);
    EXPECT_EQ(reports(), 2);
}

TEST_F(PlayerTriggersCarTest, AFuelCanIsUsedUpAndRefillsTheGauge) {
    drive();
    gameSeconds(2);
    // Makes sure some fuel has been used first; with a full gauge the refill would prove nothing.
    ASSERT_LT(fuelHandling::instance->currentfuel, 1.f);
    GameObject& can = tagged("Can", "fuel");
    enter(can);
    EXPECT_FALSE(can.activeSelf());
    EXPECT_FLOAT_EQ(fuelHandling::instance->currentfuel, 1.f);
}

TEST_F(PlayerTriggersCarTest, AFuelCanIsUsedUpEvenWithoutAGauge) {
    drive();
    // Removed immediately rather than at a later frame, so the gauge is gone when the can is
    // touched.
    GameObject::destroyImmediate(fuelHandling::instance->gameObject());
    GameObject& can = tagged("Can", "fuel");
    enter(can);
    EXPECT_FALSE(can.activeSelf());
}

TEST_F(PlayerTriggersCarTest, ATrapWrecksTheVehicleAndFailsTheLevelShortlyAfter) {
    drive();
    enter(tagged("Spikes", "trap"));
    // The delay is 0.3 s: at 0.25 s the level must still be running, and at 0.35 s it must have
    // failed.
    gameSeconds(0.25);
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.1);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(gc().failText(), "You wrecked your vehicle!");
    EXPECT_EQ(activePanel(), 3);
}

TEST_F(PlayerTriggersCarTest, RunningIntoAPedestrianSendsItTheRunOverMessage) {
    drive();
    GameObject& walkerInTheWay = tagged("Pedestrian", "citizen");
    auto* probe = walkerInTheWay.addComponent<TakarProbe>();
    auto log = Log::capture();
    enter(walkerInTheWay);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(log.contains("I Pedestrian"));
    // Both kinds of contact send the message, so the collision brings the count to 2.
    hit(walkerInTheWay);
    EXPECT_EQ(probe->hits, 2);
}

TEST_F(PlayerTriggersCarTest, TheOtherRunsHearTheirTagsInOrderAndOnlyWhenThere) {
    drive();
    // One shared list records the calls in sequence, which checks their order as well as their
    // arguments.
    std::vector<std::string> calls;
    auto& tank = missionLinks::tankRun();
    tank.flow = [&](Transform& t) { calls.push_back("flow:" + t.name()); };
    tank.trafficCollision = [&](Transform& t) { calls.push_back("rammed:" + t.name()); };
    tank.reUseVehicleB = [&](Transform& t, float mul) { calls.push_back("reUseB:" + t.name() + ":" + std::to_string(mul)); };
    tank.itemPicked = [&](Transform& t) { calls.push_back("picked:" + t.name()); };
    missionLinks::vehicleSwitch().stoppedAtLocation2 = [&] { calls.push_back("stopped2"); };

    enter(tagged("Segment", "trigger"));
    enter(tagged("Bay", "trigger2"));
    hit(tagged("Truck", "traffic"));
    hit(tagged("Crate", "item"));
    enter(tagged("Truck2", "traffic"));  // traffic counts on contact only
    hit(tagged("Segment2", "trigger"));  // and road triggers on entering only
    // std::to_string prints six decimals, so the multiplier 4 appears as 4.000000. The crate must
    // show its reuse before its pick-up.
    EXPECT_THAT(calls, ElementsAre("flow:Segment", "stopped2", "rammed:Truck", "reUseB:Crate:4.000000", "picked:Crate"));

    // Drops the functions, which hold references to the local list. The contacts that follow find
    // empty entries, so the list keeps its five calls.
    missionLinks::reset();
    enter(tagged("Segment3", "trigger"));
    hit(tagged("Truck3", "traffic"));
    hit(tagged("Crate3", "item"));
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(PlayerTriggersCarTest, TheSpriteTurnsGreenOrWhiteAndLeavingTheZoneWhitensIt) {
    drive();
    rules->colorSprite(true);  // no sprite: nothing to do
    GameObject& badge = GameObject::create("Badge");
    rules->spr = badge.addComponent<MeshRenderer>();
    // Turned green first, so the white seen at the end can come only from leaving the zone.
    rules->colorSprite(true);
    EXPECT_EQ(rules->spr->material().color, Color::green());
    inZone();
    // A few frames let physics notice the move into the zone; without an entry there would be no
    // exit event.
    frames(5);
    outOfZone();
    frames(5);
    EXPECT_EQ(rules->spr->material().color, Color::white());
}

}  // namespace
}  // namespace cf::missiontest
